// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fill dialog "Wypełnianie": writes one value over an address range of
// the image with "Wypełniaj". Modeless and always on top; closing it only
// hides it. It keeps no state besides its fields.
//
// Its parts are found by their object names: FillDataHex, FillDataAscii,
// FillStart with SpeedButton1 (up) and SpeedButton2 (down), FillStop with
// SpeedButton3 and SpeedButton4, KlawiszFill ("Wypełniaj").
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

  // What the buttons do, as a press or click runs it.
  void StepStartUp();    // SpeedButton1
  void StepStartDown();  // SpeedButton2
  void StepStopUp();     // SpeedButton3
  void StepStopDown();   // SpeedButton4
  void FillRange();      // KlawiszFill, "Wypełniaj"

 protected:
  void FormActivate() override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void FormCreate();
  void FillValueChanged();
  void FillCharacterChanged();
  void FollowChip();

  ImageDocument& m_document;
  QLineEdit* m_valueHex = nullptr;
  QLineEdit* m_valueChar = nullptr;
  QLineEdit* m_startField = nullptr;
  SpinButton* m_startUp = nullptr;
  SpinButton* m_startDown = nullptr;
  QLineEdit* m_stopField = nullptr;
  SpinButton* m_stopUp = nullptr;
  SpinButton* m_stopDown = nullptr;
  QPushButton* m_fill = nullptr;  // "Wypełniaj"
  HexFieldRule* m_data = nullptr;
  HexFieldRule* m_start = nullptr;
  HexFieldRule* m_stop = nullptr;
};

}  // namespace yelk
