// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cell edit dialog "Edycja": shows the byte at one address of the image,
// in hex and as a character, and writes a new value there with "Wpisz".
// Modeless and always on top; closing it only hides it.
//
// Its parts are found by their object names: AdresEdit, SpeedButton1 (up),
// SpeedButton2 (down), CurrentEdit, CurrentAscii, NewEdit, NewAscii,
// KlawiszSet ("Wpisz").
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

  // The address whose byte is shown and written; always within 0..LastAddress.
  std::uint32_t EditAddress() const { return m_editAddress; }

  // What the buttons do, as a press or click runs it.
  void StepAddressUp();    // SpeedButton1
  void StepAddressDown();  // SpeedButton2
  void WriteByte();        // KlawiszSet, "Wpisz"

 protected:
  void FormActivate() override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void FormCreate();
  void AddressChanged();
  void NewValueChanged();
  void NewCharacterChanged();
  void FollowChip();
  void FollowBytes(std::uint32_t first, std::uint32_t last);
  void ShowCurrentByte(QString zeroText);

  ImageDocument& m_document;
  AddressSource m_activationAddress;
  std::uint32_t m_editAddress = 0;

  QLineEdit* m_addressField = nullptr;  // "%05hlX"
  SpinButton* m_up = nullptr;
  SpinButton* m_down = nullptr;
  QLineEdit* m_currentHex = nullptr;    // the byte at the address, "%02hX"
  QLineEdit* m_currentChar = nullptr;   // the byte as a character
  QLineEdit* m_newHex = nullptr;        // the new value, hex
  QLineEdit* m_newChar = nullptr;       // the new value as a character
  QPushButton* m_write = nullptr;       // "Wpisz"
  HexFieldRule* m_address = nullptr;
  HexFieldRule* m_new = nullptr;
};

}  // namespace yelk
