// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/fill_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "common/captions.h"
#include "image/image_document.h"
#include "image/value_fields.h"
#include "ui/dialog_fields.h"
#include "ui/hex_field_rule.h"
#include "ui/hex_text.h"
#include "ui/spin_button.h"
#include "ui/window_font.h"

namespace yelk {

// Lets the user pick a value and an address range and hands them to ImageDocument::Fill.
// CreateControls must run first, since ConnectHandlers passes its widget pointers to the rules and
// connections; FormCreate then sets the first texts with the handlers already in place. From there
// each HexFieldRule holds its field's number, and FillRange reads the rules rather than the texts.
// The stop field also follows the document: activation and a chip change both set it to
// LastAddress.
TFillDialog::TFillDialog(ImageDocument& document, QWidget* owner) : ActivatedDialog(owner), m_document(document) {
  setObjectName(QStringLiteral("FillDialog"));
  setWindowTitle(QString::fromUtf8(caption::FillDialog));
  setFont(WindowFont());
  CreateControls();
  SetDialogFrame(this, true);
  ConnectHandlers();
  FormCreate();
  move(FillDialogPosition);
  connect(&m_document, &ImageDocument::ChipChanged, this, &TFillDialog::FollowChip);
}

void TFillDialog::CreateControls() {
  const ValueGroup data = MakeValueGroup(caption::FillDataGroup, "FillDataHex", "FillDataAscii");
  m_valueHex = data.hex;
  m_valueChar = data.ascii;

  const AddressGroup start = MakeAddressGroup(caption::FillStartGroup, "FillStart", "SpeedButton1", "SpeedButton2");
  m_startField = start.field;
  m_startUp = start.spin.up;
  m_startDown = start.spin.down;

  const AddressGroup stop = MakeAddressGroup(caption::FillStopGroup, "FillStop", "SpeedButton3", "SpeedButton4");
  m_stopField = stop.field;
  m_stopUp = stop.spin.up;
  m_stopDown = stop.spin.down;

  m_fill = MakeButton("KlawiszFill", caption::KlawiszFill);
  StackGroups(this, {data.box, start.box, stop.box}, m_fill);
}

// An accepted address needs nothing more than its rule.
void TFillDialog::ConnectHandlers() {
  // A function rather than a number, so that each call reads the LastAddress of that moment and
  // both address rules keep up with a chip change.
  const auto lastAddress = [this] { return m_document.Image().LastAddress; };
  // The value is one byte, so its limit stays 0xFF whatever the chip.
  m_data = new HexFieldRule(m_valueHex, [] { return 0xFFu; }, [this] { FillValueChanged(); });
  m_start = new HexFieldRule(m_startField, lastAddress, [this] { Trace("FillStartChange"); });
  m_stop = new HexFieldRule(m_stopField, lastAddress, [this] { Trace("FillStopChange"); });
  connect(m_valueChar, &QLineEdit::textChanged, this, &TFillDialog::FillCharacterChanged);
  connect(m_startUp, &SpinButton::MouseDown, this, &TFillDialog::StepStartUp);
  connect(m_startDown, &SpinButton::MouseDown, this, &TFillDialog::StepStartDown);
  connect(m_stopUp, &SpinButton::MouseDown, this, &TFillDialog::StepStopUp);
  connect(m_stopDown, &SpinButton::MouseDown, this, &TFillDialog::StepStopDown);
  connect(m_fill, &QPushButton::clicked, this, &TFillDialog::FillRange);
}

// The stop field gets no text here: its value depends on the chip, and FormActivate supplies it.
void TFillDialog::FormCreate() {
  ConvertTypingToUpperCase(m_valueHex);
  ConvertTypingToUpperCase(m_startField);
  ConvertTypingToUpperCase(m_stopField);
  m_valueHex->setText(QStringLiteral("FF"));
  m_startField->setText(AddressText(0));
}

// A stop address typed earlier is replaced at each activation, while the start address and the
// value are kept.
void TFillDialog::FormActivate() { m_stopField->setText(AddressText(m_document.Image().LastAddress)); }

// A chip change: the stop field takes the new LastAddress.
void TFillDialog::FollowChip() { m_stopField->setText(AddressText(m_document.Image().LastAddress)); }

void TFillDialog::FillValueChanged() {
  Trace("FillDataHexChange");
  ShowValueAsCharacter(*m_data, m_valueHex, m_valueChar, m_fill);
}

// Emptying the character field leaves the value and the button as they are.
void TFillDialog::FillCharacterChanged() {
  Trace("FillDataAsciiChange");
  TakeTypedCharacter(*m_data, m_valueHex, m_valueChar);
}

void TFillDialog::StepStartUp() {
  Trace("SpeedButton1MouseDown");
  m_start->Step(true);
}

void TFillDialog::StepStartDown() {
  Trace("SpeedButton2MouseDown");
  m_start->Step(false);
}

void TFillDialog::StepStopUp() {
  Trace("SpeedButton3MouseDown");
  // Start and stop are stepped independently and not compared here, so stop may end below start;
  // Fill then writes nothing.
  m_stop->Step(true);
}

void TFillDialog::StepStopDown() {
  Trace("SpeedButton4MouseDown");
  m_stop->Step(false);
}

// Both ends are included: start 0x10 and stop 0x1F write 16 bytes, and equal addresses write one.
void TFillDialog::FillRange() {
  Trace("KlawiszFillClick");
  // An emptied field keeps its last accepted value, which a chip change may
  // have left above the chip: the document's fill never passes LastAddress.
  m_document.Fill(m_start->Value(), m_stop->Value(), std::uint8_t(m_data->Value()));
}

}  // namespace yelk
