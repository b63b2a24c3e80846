// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fill dialog "Wypełnianie": writes one value over an address range of
// the image with "Wypełniaj". Modeless and always on top; closing it only
// hides it. It keeps no state besides its fields.
#include <cstdint>

#include "ui/activated_dialog.h"

class QLineEdit;
class QPushButton;

namespace yelk {

class HexFieldRule;
class ImageDocument;
class SpinButton;

class TFillDialog : public ActivatedDialog {
  Q_OBJECT

 public:
  // Writes through `document` and follows its chip.
  TFillDialog(ImageDocument& document, QWidget* owner);

  // The chip changed: the stop field takes the new LastAddress.
  void DeviceChanged();

  // Handlers.
  void FormCreate();
  void FormActivate() override;
  void FillDataHexChange();
  void FillDataAsciiChange();
  void FillStartChange() {}  // an accepted address needs nothing more
  void FillStopChange() {}
  void SpeedButton1MouseDown();
  void SpeedButton2MouseDown();
  void SpeedButton3MouseDown();
  void SpeedButton4MouseDown();
  void KlawiszFillClick();

  QLineEdit* FillDataHex = nullptr;
  QLineEdit* FillDataAscii = nullptr;
  QLineEdit* FillStart = nullptr;
  SpinButton* SpeedButton1 = nullptr;  // start up
  SpinButton* SpeedButton2 = nullptr;  // start down
  QLineEdit* FillStop = nullptr;
  SpinButton* SpeedButton3 = nullptr;  // stop up
  SpinButton* SpeedButton4 = nullptr;  // stop down
  QPushButton* KlawiszFill = nullptr;  // "Wypełniaj"

 private:
  void CreateControls();
  void ConnectHandlers();

  ImageDocument& m_document;
  HexFieldRule* m_data = nullptr;
  HexFieldRule* m_start = nullptr;
  HexFieldRule* m_stop = nullptr;
};

}  // namespace yelk
