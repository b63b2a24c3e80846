// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cell edit dialog "Edycja": shows the byte at one address of the image,
// in hex and as a character, and writes a new value there with "Wpisz".
// Modeless and always on top; closing it only hides it.
#include <cstdint>
#include <functional>

#include "ui/activated_dialog.h"

class QLineEdit;
class QPushButton;

namespace yelk {

class HexFieldRule;
class ImageDocument;
class SpinButton;

class TEditDialog : public ActivatedDialog {
  Q_OBJECT

 public:
  // Where each activation takes its address from: the grid's current cell.
  using AddressSource = std::function<std::uint32_t()>;

  // Writes through `document` and follows its chip.
  TEditDialog(ImageDocument& document, AddressSource activationAddress, QWidget* owner);

  // A byte cell chosen in the grid: its address and byte in the fields.
  void ShowAddress(std::uint32_t address);

  // The chip changed: an address above the new LastAddress becomes LastAddress.
  void DeviceChanged();

  // Handlers.
  void FormCreate();
  void FormActivate() override;
  void AdresEditChange();
  void NewEditChange();
  void NewAsciiChange();
  void SpeedButton1MouseDown();
  void SpeedButton2MouseDown();
  void KlawiszSetClick();

  QLineEdit* AdresEdit = nullptr;     // the address, "%05hlX"
  SpinButton* SpeedButton1 = nullptr;  // address up
  SpinButton* SpeedButton2 = nullptr;  // address down
  QLineEdit* CurrentEdit = nullptr;   // the byte at the address, "%02hX"
  QLineEdit* CurrentAscii = nullptr;  // the byte as a character
  QLineEdit* NewEdit = nullptr;       // the new value, hex
  QLineEdit* NewAscii = nullptr;      // the new value as a character
  QPushButton* KlawiszSet = nullptr;  // "Wpisz"

  // The address whose byte is shown and written; always within 0..LastAddress.
  std::uint32_t EditAddress = 0;

 private:
  void CreateControls();
  void ConnectHandlers();
  void ShowCurrentByte(QString zeroText);

  ImageDocument& m_document;
  AddressSource m_activationAddress;
  HexFieldRule* m_address = nullptr;
  HexFieldRule* m_new = nullptr;
};

}  // namespace yelk
