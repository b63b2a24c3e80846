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
  connect(&m_document, &ImageDocument::ChipChanged, this, &TEditDialog::FollowChip);
  connect(&m_document, &ImageDocument::BytesChanged, this, &TEditDialog::FollowBytes);
}

void TEditDialog::CreateControls() {
  const AddressGroup address = MakeAddressGroup(caption::AddressGroup, "AdresEdit", "SpeedButton1", "SpeedButton2");
  m_addressField = address.field;
  m_up = address.spin.up;
  m_down = address.spin.down;

  const ValueGroup current = MakeValueGroup(caption::CurrentGroup, "CurrentEdit", "CurrentAscii");
  m_currentHex = current.hex;
  m_currentChar = current.ascii;
  m_currentHex->setReadOnly(true);
  m_currentChar->setReadOnly(true);

  const ValueGroup fresh = MakeValueGroup(caption::NewGroup, "NewEdit", "NewAscii");
  m_newHex = fresh.hex;
  m_newChar = fresh.ascii;

  m_write = MakeButton("KlawiszSet", caption::KlawiszSet);
  StackGroups(this, {address.box, current.box, fresh.box}, m_write);
}

void TEditDialog::ConnectHandlers() {
  const auto lastAddress = [this] { return m_document.Image().LastAddress; };
  m_address = new HexFieldRule(m_addressField, lastAddress, [this] { AddressChanged(); });
  m_new = new HexFieldRule(m_newHex, [] { return 0xFFu; }, [this] { NewValueChanged(); });
  connect(m_newChar, &QLineEdit::textChanged, this, &TEditDialog::NewCharacterChanged);
  connect(m_up, &SpinButton::MouseDown, this, &TEditDialog::StepAddressUp);
  connect(m_down, &SpinButton::MouseDown, this, &TEditDialog::StepAddressDown);
  connect(m_write, &QPushButton::clicked, this, &TEditDialog::WriteByte);
}

void TEditDialog::FormCreate() {
  ConvertTypingToUpperCase(m_addressField);
  ConvertTypingToUpperCase(m_newHex);
  m_newHex->setText(QStringLiteral("FF"));
}

void TEditDialog::FormActivate() {
  std::uint32_t candidate = m_activationAddress();
  // The character column names the first byte of the next row, which for the
  // last row lies past the chip. Rejecting it would show a message whose
  // closing activates the dialog again, with the same candidate, without end:
  // such a candidate comes back to the chip's last byte instead.
  candidate = std::min(candidate, m_document.Image().LastAddress);
  m_addressField->setText(AddressText(candidate));
  ShowCurrentByte(QStringLiteral("."));
  if (m_newHex->text().isEmpty()) m_newHex->setText(m_currentHex->text());
}

void TEditDialog::AddressChanged() {
  Trace("AdresEditChange");
  m_editAddress = m_address->Value();
  ShowCurrentByte(QString());
}

// The current byte in hex and as a character; `zeroText` stands for 0x00.
void TEditDialog::ShowCurrentByte(QString zeroText) {
  const std::uint8_t byte = m_document.Image().Buffer[m_editAddress];
  m_currentHex->setText(ByteText(byte));
  m_currentChar->setText(byte == 0 ? zeroText : QString(Windows1250Char(byte)));
}

void TEditDialog::NewValueChanged() {
  Trace("NewEditChange");
  ShowValueAsCharacter(*m_new, m_newHex, m_newChar, m_write);
}

// Emptying the character empties the value too.
void TEditDialog::NewCharacterChanged() {
  Trace("NewAsciiChange");
  if (m_newChar->text().isEmpty()) return m_newHex->clear();
  TakeTypedCharacter(*m_new, m_newHex, m_newChar);
}

void TEditDialog::StepAddressUp() {
  Trace("SpeedButton1MouseDown");
  m_address->Step(true);
}

void TEditDialog::StepAddressDown() {
  Trace("SpeedButton2MouseDown");
  m_address->Step(false);
}

void TEditDialog::WriteByte() {
  Trace("KlawiszSetClick");
  const auto value = std::uint8_t(m_new->Value());
  m_document.SetByte(m_editAddress, value);
  ShowCurrentByte(QString());
  m_newHex->setText(ByteText(value));
}

void TEditDialog::ShowAddress(std::uint32_t address) {
  const std::uint8_t byte = m_document.Image().Buffer[address];
  m_addressField->setText(AddressText(address));
  m_currentHex->setText(ByteText(byte));
  m_currentChar->setText(ByteAsChar(byte));
}

// A fill, clear or load over the address (the dialog is modeless, so any of
// them may run while it is up): the current byte is the image's, never the
// one read before. Fields not filled yet stay empty.
void TEditDialog::FollowBytes(std::uint32_t first, std::uint32_t last) {
  if (m_addressField->text().isEmpty() || m_editAddress < first || m_editAddress > last) return;
  ShowCurrentByte(QStringLiteral("."));
}

// A chip change: an address above the new LastAddress becomes LastAddress.
void TEditDialog::FollowChip() {
  if (m_address->Value() > m_document.Image().LastAddress)
    m_addressField->setText(AddressText(m_document.Image().LastAddress));
}

}  // namespace yelk
