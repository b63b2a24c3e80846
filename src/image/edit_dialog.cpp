// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/edit_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "common/captions.h"
#include "image/image_document.h"
#include "image/value_fields.h"
#include "image/windows1250.h"
#include "ui/dialog_fields.h"
#include "ui/hex_field_rule.h"
#include "ui/hex_text.h"
#include "ui/spin_button.h"
#include "ui/window_font.h"

namespace yelk {

TEditDialog::TEditDialog(ImageDocument& document, AddressSource activationAddress, QWidget* owner)
    : ActivatedDialog(owner), m_document(document), m_activationAddress(std::move(activationAddress)) {
  setObjectName(QStringLiteral("EditDialog"));
  setWindowTitle(QString::fromUtf8(caption::EditDialog));
  setFont(WindowFont());
  CreateControls();
  SetDialogFrame(this, true);
  ConnectHandlers();
  FormCreate();
  move(EditDialogPosition);
  connect(&m_document, &ImageDocument::ChipChanged, this, &TEditDialog::DeviceChanged);
}

void TEditDialog::CreateControls() {
  const AddressGroup address = MakeAddressGroup(caption::AddressGroup, "AdresEdit", "SpeedButton1", "SpeedButton2");
  AdresEdit = address.field;
  SpeedButton1 = address.spin.up;
  SpeedButton2 = address.spin.down;

  const ValueGroup current = MakeValueGroup(caption::CurrentGroup, "CurrentEdit", "CurrentAscii");
  CurrentEdit = current.hex;
  CurrentAscii = current.ascii;
  CurrentEdit->setReadOnly(true);
  CurrentAscii->setReadOnly(true);

  const ValueGroup fresh = MakeValueGroup(caption::NewGroup, "NewEdit", "NewAscii");
  NewEdit = fresh.hex;
  NewAscii = fresh.ascii;

  KlawiszSet = MakeButton("KlawiszSet", caption::KlawiszSet);
  StackGroups(this, {address.box, current.box, fresh.box}, KlawiszSet);
}

void TEditDialog::ConnectHandlers() {
  const auto lastAddress = [this] { return m_document.Image().LastAddress; };
  m_address = new HexFieldRule(AdresEdit, lastAddress, [this] { AdresEditChange(); });
  m_new = new HexFieldRule(NewEdit, [] { return 0xFFu; }, [this] { NewEditChange(); });
  connect(NewAscii, &QLineEdit::textChanged, this, &TEditDialog::NewAsciiChange);
  connect(SpeedButton1, &SpinButton::MouseDown, this, &TEditDialog::SpeedButton1MouseDown);
  connect(SpeedButton2, &SpinButton::MouseDown, this, &TEditDialog::SpeedButton2MouseDown);
  connect(KlawiszSet, &QPushButton::clicked, this, &TEditDialog::KlawiszSetClick);
}

void TEditDialog::FormCreate() {
  ConvertTypingToUpperCase(AdresEdit);
  ConvertTypingToUpperCase(NewEdit);
  NewEdit->setText(QStringLiteral("FF"));
}

void TEditDialog::FormActivate() {
  std::uint32_t candidate = m_activationAddress();
  // The character column names the first byte of the next row, which for the
  // last row lies past the chip. Rejecting it would show a message whose
  // closing activates the dialog again, with the same candidate, without end:
  // such a candidate comes back to the chip's last byte instead.
  candidate = std::min(candidate, m_document.Image().LastAddress);
  AdresEdit->setText(AddressText(candidate));
  ShowCurrentByte(QStringLiteral("."));
  if (NewEdit->text().isEmpty()) NewEdit->setText(CurrentEdit->text());
}

void TEditDialog::AdresEditChange() {
  EditAddress = m_address->Value();
  ShowCurrentByte(QString());
}

// The current byte in hex and as a character; `zeroText` stands for 0x00.
void TEditDialog::ShowCurrentByte(QString zeroText) {
  const std::uint8_t byte = m_document.Image().Buffer[EditAddress];
  CurrentEdit->setText(ByteText(byte));
  CurrentAscii->setText(byte == 0 ? zeroText : QString(Windows1250Char(byte)));
}

void TEditDialog::NewEditChange() { ShowValueAsCharacter(*m_new, NewEdit, NewAscii, KlawiszSet); }

// Emptying the character empties the value too.
void TEditDialog::NewAsciiChange() {
  if (NewAscii->text().isEmpty()) return NewEdit->clear();
  TakeTypedCharacter(*m_new, NewEdit, NewAscii);
}

void TEditDialog::SpeedButton1MouseDown() { m_address->Step(true); }

void TEditDialog::SpeedButton2MouseDown() { m_address->Step(false); }

void TEditDialog::KlawiszSetClick() {
  const auto value = std::uint8_t(m_new->Value());
  m_document.SetByte(EditAddress, value);
  ShowCurrentByte(QString());
  NewEdit->setText(ByteText(value));
}

void TEditDialog::ShowAddress(std::uint32_t address) {
  const std::uint8_t byte = m_document.Image().Buffer[address];
  AdresEdit->setText(AddressText(address));
  CurrentEdit->setText(ByteText(byte));
  CurrentAscii->setText(ByteAsChar(byte));
}

void TEditDialog::DeviceChanged() {
  if (m_address->Value() > m_document.Image().LastAddress) AdresEdit->setText(AddressText(m_document.Image().LastAddress));
}

}  // namespace yelk
