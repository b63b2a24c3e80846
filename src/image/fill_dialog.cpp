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

TFillDialog::TFillDialog(ImageDocument& document, QWidget* owner) : ActivatedDialog(owner), m_document(document) {
  setObjectName(QStringLiteral("FillDialog"));
  setWindowTitle(QString::fromUtf8(caption::FillDialog));
  setFont(WindowFont());
  CreateControls();
  SetDialogFrame(this, true);
  ConnectHandlers();
  FormCreate();
  move(FillDialogPosition);
  connect(&m_document, &ImageDocument::ChipChanged, this, &TFillDialog::DeviceChanged);
}

void TFillDialog::CreateControls() {
  const ValueGroup data = MakeValueGroup(caption::FillDataGroup, "FillDataHex", "FillDataAscii");
  FillDataHex = data.hex;
  FillDataAscii = data.ascii;

  const AddressGroup start = MakeAddressGroup(caption::FillStartGroup, "FillStart", "SpeedButton1", "SpeedButton2");
  FillStart = start.field;
  SpeedButton1 = start.spin.up;
  SpeedButton2 = start.spin.down;

  const AddressGroup stop = MakeAddressGroup(caption::FillStopGroup, "FillStop", "SpeedButton3", "SpeedButton4");
  FillStop = stop.field;
  SpeedButton3 = stop.spin.up;
  SpeedButton4 = stop.spin.down;

  KlawiszFill = MakeButton("KlawiszFill", caption::KlawiszFill);
  StackGroups(this, {data.box, start.box, stop.box}, KlawiszFill);
}

void TFillDialog::ConnectHandlers() {
  const auto lastAddress = [this] { return m_document.Image().LastAddress; };
  m_data = new HexFieldRule(FillDataHex, [] { return 0xFFu; }, [this] { FillDataHexChange(); });
  m_start = new HexFieldRule(FillStart, lastAddress, [this] { FillStartChange(); });
  m_stop = new HexFieldRule(FillStop, lastAddress, [this] { FillStopChange(); });
  connect(FillDataAscii, &QLineEdit::textChanged, this, &TFillDialog::FillDataAsciiChange);
  connect(SpeedButton1, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton1MouseDown);
  connect(SpeedButton2, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton2MouseDown);
  connect(SpeedButton3, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton3MouseDown);
  connect(SpeedButton4, &SpinButton::MouseDown, this, &TFillDialog::SpeedButton4MouseDown);
  connect(KlawiszFill, &QPushButton::clicked, this, &TFillDialog::KlawiszFillClick);
}

void TFillDialog::FormCreate() {
  ConvertTypingToUpperCase(FillDataHex);
  ConvertTypingToUpperCase(FillStart);
  ConvertTypingToUpperCase(FillStop);
  FillDataHex->setText(QStringLiteral("FF"));
  FillStart->setText(AddressText(0));
}

void TFillDialog::FormActivate() { FillStop->setText(AddressText(m_document.Image().LastAddress)); }

void TFillDialog::DeviceChanged() { FillStop->setText(AddressText(m_document.Image().LastAddress)); }

void TFillDialog::FillDataHexChange() { ShowValueAsCharacter(*m_data, FillDataHex, FillDataAscii, KlawiszFill); }

// Emptying the character field leaves the value and the button as they are.
void TFillDialog::FillDataAsciiChange() { TakeTypedCharacter(*m_data, FillDataHex, FillDataAscii); }

void TFillDialog::SpeedButton1MouseDown() { m_start->Step(true); }
void TFillDialog::SpeedButton2MouseDown() { m_start->Step(false); }
void TFillDialog::SpeedButton3MouseDown() { m_stop->Step(true); }
void TFillDialog::SpeedButton4MouseDown() { m_stop->Step(false); }

void TFillDialog::KlawiszFillClick() {
  const std::uint32_t start = m_start->Value();
  // An emptied field keeps its last accepted value, which a chip change may
  // have left above the chip: the document's fill never passes LastAddress.
  m_document.Fill(start, m_stop->Value(), std::uint8_t(m_data->Value()));
}

}  // namespace yelk
