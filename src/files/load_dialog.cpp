// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/load_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/captions.h"
#include "common/number_text.h"
#include "ui/dialog_fields.h"
#include "ui/hex_field_rule.h"
#include "ui/hex_text.h"
#include "ui/spin_button.h"
#include "ui/window_font.h"

namespace yelk {

TLoadDialog::TLoadDialog(const MemoryImage& image, QWidget* owner) : ActivatedDialog(owner), m_image(image) {
  setObjectName(QStringLiteral("LoadDialog"));
  setWindowTitle(QString::fromUtf8(caption::LoadDialog));
  setFont(WindowFont());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateFileGroup());
  layout->addWidget(CreateRangeRow());
  auto* separator = new QFrame;
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  layout->addWidget(separator);
  layout->addWidget(CreateOffsetRow());
  layout->addLayout(CreateButtonRow());
  SetDialogFrame(this, false);
  ConnectHandlers();
  FormCreate();
}

QWidget* TLoadDialog::CreateFileGroup() {
  auto* group = new QGroupBox(QString::fromUtf8(caption::FileNameGroup));
  auto* row = new QHBoxLayout(group);
  FileName = new QLineEdit;
  FileName->setObjectName(QStringLiteral("FileName"));
  // Shows the path; nothing reads it back.
  FileName->setReadOnly(true);
  FileName->setMinimumWidth(300);
  FileType = new QLabel;
  FileType->setObjectName(QStringLiteral("FileType"));
  FileType->setMinimumWidth(FileType->fontMetrics().horizontalAdvance(QStringLiteral("HEXX")));
  row->addWidget(FileName, 1);
  row->addWidget(FileType);
  return group;
}

QWidget* TLoadDialog::CreateRangeRow() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  const AddressGroup start = MakeAddressGroup(caption::InputStartGroup, "InputStart", "SpeedButton1", "SpeedButton2");
  const AddressGroup stop = MakeAddressGroup(caption::InputStopGroup, "InputStop", "SpeedButton3", "SpeedButton4");
  const FieldGroup size = MakeGroup(caption::DataSizeGroup);
  DataSize = AddField(size.grid, 0, "DataSize", 6, caption::DecLabel);
  // Read-only, on the button face rather than the fields' tooltip colour.
  QPalette face = DataSize->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  face.setColor(QPalette::Text, face.color(QPalette::ButtonText));
  DataSize->setPalette(face);
  InputStart = start.field, SpeedButton1 = start.spin.up, SpeedButton2 = start.spin.down;
  InputStop = stop.field, SpeedButton3 = stop.spin.up, SpeedButton4 = stop.spin.down;
  row->addWidget(start.box);
  row->addWidget(stop.box);
  row->addWidget(size.box);
  return box;
}

QWidget* TLoadDialog::CreateOffsetRow() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  const AddressGroup offset =
      MakeAddressGroup(caption::BufferOffsetGroup, "BufferOffset", "SpeedButton5", "SpeedButton6");
  QGridLayout* grid = offset.grid;
  BufferOffset = offset.field, SpeedButton5 = offset.spin.up, SpeedButton6 = offset.spin.down;
  RadioBank0 = new QRadioButton(QString::fromUtf8(caption::RadioBank0));
  RadioBank0->setObjectName(QStringLiteral("RadioBank0"));
  RadioBank1 = new QRadioButton(QString::fromUtf8(caption::RadioBank1));
  RadioBank1->setObjectName(QStringLiteral("RadioBank1"));
  grid->addWidget(RadioBank0, 0, 4);
  grid->addWidget(RadioBank1, 0, 5);
  grid->setColumnMinimumWidth(3, 12);
  ClearBuff = new QCheckBox(QString::fromUtf8(caption::ClearBuff));
  ClearBuff->setObjectName(QStringLiteral("ClearBuff"));
  row->addWidget(offset.box);
  row->addSpacing(12);
  row->addWidget(ClearBuff);
  row->addStretch();
  return box;
}

QLayout* TLoadDialog::CreateButtonRow() {
  Button2 = MakeButton("Button2", caption::Button2);
  OKBtn = MakeButton("OKBtn", caption::OKBtn);
  Button1 = MakeButton("Button1", caption::Button1);
  OKBtn->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(Button2);
  row->addStretch();
  row->addWidget(OKBtn);
  row->addWidget(Button1);
  return row;
}

void TLoadDialog::ConnectHandlers() {
  const auto loadLimit = [this] { return LoadLimit; };
  m_start = new HexFieldRule(InputStart, loadLimit, [this] { InputStartChange(); });
  m_stop = new HexFieldRule(InputStop, loadLimit, [this] { InputStopChange(); });
  m_offset = new HexFieldRule(BufferOffset, [this] { return OffsetLimit(); }, [this] { BufferOffsetChange(); });
  connect(SpeedButton1, &SpinButton::MouseDown, this, &TLoadDialog::SpeedButton1MouseDown);
  connect(SpeedButton2, &SpinButton::MouseDown, this, &TLoadDialog::SpeedButton2MouseDown);
  connect(SpeedButton3, &SpinButton::MouseDown, this, &TLoadDialog::SpeedButton3MouseDown);
  connect(SpeedButton4, &SpinButton::MouseDown, this, &TLoadDialog::SpeedButton4MouseDown);
  connect(SpeedButton5, &SpinButton::MouseDown, this, &TLoadDialog::SpeedButton5MouseDown);
  connect(SpeedButton6, &SpinButton::MouseDown, this, &TLoadDialog::SpeedButton6MouseDown);
  connect(Button2, &QPushButton::clicked, this, &TLoadDialog::Button2Click);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

// The field lengths and the upper case hold for the whole run, so they are
// set once here rather than at every activation.
void TLoadDialog::FormCreate() {
  for (QLineEdit* field : {InputStart, InputStop, DataSize, BufferOffset}) ConvertTypingToUpperCase(field);
  DataSize->setReadOnly(true);
  RadioBank0->setEnabled(false);
  RadioBank1->setEnabled(false);
  RadioBank0->setChecked(true);
  ClearBuff->setChecked(true);
}

// Every activation, including the one that follows the dialog's own message
// boxes, starts again from the defaults; only ClearBuff keeps the user's
// choice.
void TLoadDialog::FormActivate() {
  LoadLimit = yelk::LoadLimit(m_dataLength);
  SetDefaultTexts();
  StartValue = 0, StopValue = LoadLimit, OffsetValue = 0;
  ObliczRozmiar();
  const bool banked = m_image.DeviceIndex == BankedDeviceIndex;
  RadioBank0->setEnabled(banked);
  RadioBank1->setEnabled(banked);
  RadioBank0->setChecked(true);
  UpdateOk();
}

void TLoadDialog::SetDefaultTexts() {
  InputStart->setText(AddressText(0));
  InputStop->setText(AddressText(LoadLimit));
  BufferOffset->setText(AddressText(0));
}

// A start above the stop pulls the stop up with it.
void TLoadDialog::InputStartChange() {
  StartValue = m_start->Value();
  ObliczRozmiar();
  if (StartValue > StopValue) {
    StopValue = StartValue;
    InputStop->setText(AddressText(StopValue));
  }
  UpdateOk();
}

// A stop below the start pulls the start down with it.
void TLoadDialog::InputStopChange() {
  StopValue = m_stop->Value();
  if (StopValue < StartValue) {
    StartValue = StopValue;
    InputStart->setText(AddressText(StartValue));
  }
  ObliczRozmiar();
  UpdateOk();
}

void TLoadDialog::BufferOffsetChange() {
  OffsetValue = m_offset->Value();
  UpdateOk();
}

void TLoadDialog::ObliczRozmiar() {
  SizeValue = NothingStaged() ? 0 : std::int32_t(StopValue - StartValue + 1);
  DataSize->setText(QString::fromStdString(Dec6(SizeValue)));
}

void TLoadDialog::Button2Click() {
  StartValue = 0, StopValue = LoadLimit, OffsetValue = 0;
  ObliczRozmiar();
  SetDefaultTexts();
  ClearBuff->setChecked(true);
  UpdateOk();
}

void TLoadDialog::SpeedButton1MouseDown() { m_start->Step(true); }
void TLoadDialog::SpeedButton2MouseDown() { m_start->Step(false); }
void TLoadDialog::SpeedButton3MouseDown() { m_stop->Step(true); }
void TLoadDialog::SpeedButton4MouseDown() { m_stop->Step(false); }
void TLoadDialog::SpeedButton5MouseDown() { m_offset->Step(true); }
void TLoadDialog::SpeedButton6MouseDown() { m_offset->Step(false); }

std::optional<LoadChoice> TLoadDialog::Ask(const QString& path, FileKind kind, const StagedFile& file) {
  FileName->setText(path);
  FileType->setText(QString::fromUtf8(kind == FileKind::Hex ? caption::FileTypeHex : caption::FileTypeBin));
  m_dataLength = file.dataLength;
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Choice();
}

LoadChoice TLoadDialog::Choice() const {
  return {ClearBuff->isChecked(), StartValue, StopValue, OffsetValue, RadioBank1->isChecked()};
}

std::uint32_t TLoadDialog::OffsetLimit() const { return yelk::OffsetLimit(m_image.DeviceIndex, m_dataLength); }

// An empty file, or a HEX file without an accepted record: nothing to load.
// The fields then show 00000 and a size of 000000, and OK stays disabled.
bool TLoadDialog::NothingStaged() const { return m_dataLength == 0; }

void TLoadDialog::UpdateOk() {
  bool filled = !NothingStaged();
  for (const QLineEdit* field : {InputStart, InputStop, DataSize, BufferOffset}) filled &= !field->text().isEmpty();
  OKBtn->setEnabled(filled);
}

}  // namespace yelk
