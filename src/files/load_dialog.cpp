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

// Builds a modal form that turns a staged file's length into a start, a stop and a buffer offset.
// Ask stores the length and runs the dialog; activation derives the limits from it and resets the
// fields. Edits and spin presses go through the HexFieldRule objects to the Changed methods, which
// store the numbers and refresh OK, and Choice returns those numbers rather than the texts. The
// rows must be created before ConnectHandlers and FormCreate, which use their widgets. The image
// is held by reference and must outlive the dialog.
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
  m_fileName = new QLineEdit;
  m_fileName->setObjectName(QStringLiteral("FileName"));
  // Shows the path; nothing reads it back.
  m_fileName->setReadOnly(true);
  m_fileName->setMinimumWidth(300);
  m_fileType = new QLabel;
  m_fileType->setObjectName(QStringLiteral("FileType"));
  // Reserves the width of four capitals, so a switch between type captions no wider than that does
  // not shift the path field.
  m_fileType->setMinimumWidth(m_fileType->fontMetrics().horizontalAdvance(QStringLiteral("HEXX")));
  row->addWidget(m_fileName, 1);
  row->addWidget(m_fileType);
  return group;
}

QWidget* TLoadDialog::CreateRangeRow() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  const AddressGroup start = MakeAddressGroup(caption::InputStartGroup, "InputStart", "SpeedButton1", "SpeedButton2");
  const AddressGroup stop = MakeAddressGroup(caption::InputStopGroup, "InputStop", "SpeedButton3", "SpeedButton4");
  const FieldGroup size = MakeGroup(caption::DataSizeGroup);
  m_sizeField = AddField(size.grid, 0, "DataSize", 6, caption::DecLabel);
  // Read-only, on the button face rather than the fields' tooltip colour.
  QPalette face = m_sizeField->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  face.setColor(QPalette::Text, face.color(QPalette::ButtonText));
  m_sizeField->setPalette(face);
  // The groups are local values, so their widgets are kept in members here; ConnectHandlers and
  // FormCreate rely on these pointers being set.
  m_startField = start.field, m_startUp = start.spin.up, m_startDown = start.spin.down;
  m_stopField = stop.field, m_stopUp = stop.spin.up, m_stopDown = stop.spin.down;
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
  m_offsetField = offset.field, m_offsetUp = offset.spin.up, m_offsetDown = offset.spin.down;
  m_bank0 = new QRadioButton(QString::fromUtf8(caption::RadioBank0));
  m_bank0->setObjectName(QStringLiteral("RadioBank0"));
  m_bank1 = new QRadioButton(QString::fromUtf8(caption::RadioBank1));
  m_bank1->setObjectName(QStringLiteral("RadioBank1"));
  grid->addWidget(m_bank0, 0, 4);
  grid->addWidget(m_bank1, 0, 5);
  // Column 3 holds no widget: it is the gap between the offset controls and the bank buttons in
  // columns 4 and 5.
  grid->setColumnMinimumWidth(3, 12);
  m_clearFirst = new QCheckBox(QString::fromUtf8(caption::ClearBuff));
  m_clearFirst->setObjectName(QStringLiteral("ClearBuff"));
  row->addWidget(offset.box);
  row->addSpacing(12);
  row->addWidget(m_clearFirst);
  row->addStretch();
  return box;
}

QLayout* TLoadDialog::CreateButtonRow() {
  m_defaults = MakeButton("Button2", caption::Button2);
  m_ok = MakeButton("OKBtn", caption::OKBtn);
  m_cancel = MakeButton("Button1", caption::Button1);
  // Enter in the dialog then presses OK, but has no effect while UpdateOk keeps the button
  // disabled.
  m_ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(m_defaults);
  row->addStretch();
  row->addWidget(m_ok);
  row->addWidget(m_cancel);
  return row;
}

void TLoadDialog::ConnectHandlers() {
  // The limits are passed as functions, not numbers, because m_loadLimit is still 0 here and
  // changes with the file asked about.
  const auto loadLimit = [this] { return m_loadLimit; };
  m_start = new HexFieldRule(m_startField, loadLimit, [this] { StartChanged(); });
  m_stop = new HexFieldRule(m_stopField, loadLimit, [this] { StopChanged(); });
  m_offset = new HexFieldRule(m_offsetField, [this] { return OffsetLimit(); }, [this] { OffsetChanged(); });
  connect(m_startUp, &SpinButton::MouseDown, this, &TLoadDialog::StepStartUp);
  connect(m_startDown, &SpinButton::MouseDown, this, &TLoadDialog::StepStartDown);
  connect(m_stopUp, &SpinButton::MouseDown, this, &TLoadDialog::StepStopUp);
  connect(m_stopDown, &SpinButton::MouseDown, this, &TLoadDialog::StepStopDown);
  connect(m_offsetUp, &SpinButton::MouseDown, this, &TLoadDialog::StepOffsetUp);
  connect(m_offsetDown, &SpinButton::MouseDown, this, &TLoadDialog::StepOffsetDown);
  connect(m_defaults, &QPushButton::clicked, this, &TLoadDialog::RestoreDefaults);
  // Connected straight to accept, with no check of the values on the way: the disabled state of OK
  // is what keeps an empty file or an empty field from being accepted.
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The field lengths and the upper case hold for the whole run, so they are
// set once here rather than at every activation.
void TLoadDialog::FormCreate() {
  for (QLineEdit* field : {m_startField, m_stopField, m_sizeField, m_offsetField}) ConvertTypingToUpperCase(field);
  m_sizeField->setReadOnly(true);
  // The chip is looked at only on activation, so both banks stay disabled until then.
  m_bank0->setEnabled(false);
  m_bank1->setEnabled(false);
  m_bank0->setChecked(true);
  m_clearFirst->setChecked(true);
}

// Every activation, including the one that follows the dialog's own message
// boxes, starts again from the defaults; only ClearBuff keeps the user's
// choice.
void TLoadDialog::FormActivate() {
  // Needs the m_dataLength that Ask stored before exec(). The limit comes first, as the default
  // stop is taken from it.
  m_loadLimit = LoadLimit(m_dataLength);
  SetDefaultTexts();
  // Assigned after the texts, so the numbers end at the defaults whatever a field handler may have
  // stored meanwhile.
  m_startValue = 0, m_stopValue = m_loadLimit, m_offsetValue = 0;
  ShowSize();
  // Read anew at each activation, so the bank buttons follow a change of chip between two uses of
  // the dialog.
  const bool banked = m_image.DeviceIndex == BankedDeviceIndex;
  m_bank0->setEnabled(banked);
  m_bank1->setEnabled(banked);
  // The two radio buttons exclude each other, so this also clears bank 1; a chip without banks
  // thus cannot inherit an earlier bank 1 choice.
  m_bank0->setChecked(true);
  UpdateOk();
}

void TLoadDialog::SetDefaultTexts() {
  m_startField->setText(AddressText(0));
  m_stopField->setText(AddressText(m_loadLimit));
  m_offsetField->setText(AddressText(0));
}

// A start above the stop pulls the stop up with it.
void TLoadDialog::StartChanged() {
  Trace("InputStartChange");
  m_startValue = m_start->Value();
  ShowSize();
  if (m_startValue > m_stopValue) {
    // The number is stored before the text is set. With start 0x300 and stop 0x200, the stop
    // becomes 0x300, and a StopChanged run by the new text finds the two equal and leaves the
    // start alone.
    m_stopValue = m_startValue;
    m_stopField->setText(AddressText(m_stopValue));
  }
  UpdateOk();
}

// A stop below the start pulls the start down with it.
void TLoadDialog::StopChanged() {
  Trace("InputStopChange");
  m_stopValue = m_stop->Value();
  // For example, with start 0x200 a stop of 0x1FF moves the start to 0x1FF. The size is shown
  // after this step and so counts the one byte left.
  if (m_stopValue < m_startValue) {
    m_startValue = m_stopValue;
    m_startField->setText(AddressText(m_startValue));
  }
  ShowSize();
  UpdateOk();
}

void TLoadDialog::OffsetChanged() {
  Trace("BufferOffsetChange");
  m_offsetValue = m_offset->Value();
  UpdateOk();
}

// The number of bytes chosen, "%06d".
void TLoadDialog::ShowSize() {
  Trace("ObliczRozmiar");
  // Both ends are included: 0x100 to 0x1FF gives 256, shown as 000256. An empty file needs its own
  // case, since its range 0 to 0 would count as one byte. The subtraction is unsigned, and the
  // cast turns a wrapped result into a small negative number.
  m_sizeValue = NothingStaged() ? 0 : std::int32_t(m_stopValue - m_startValue + 1);
  m_sizeField->setText(QString::fromStdString(Dec6(m_sizeValue)));
}

void TLoadDialog::RestoreDefaults() {
  Trace("Button2Click");
  m_startValue = 0, m_stopValue = m_loadLimit, m_offsetValue = 0;
  ShowSize();
  SetDefaultTexts();
  // Unlike an activation, this button also resets the erase choice.
  m_clearFirst->setChecked(true);
  UpdateOk();
}

void TLoadDialog::StepStartUp() {
  Trace("SpeedButton1MouseDown");
  m_start->Step(true);
}

void TLoadDialog::StepStartDown() {
  Trace("SpeedButton2MouseDown");
  m_start->Step(false);
}

void TLoadDialog::StepStopUp() {
  Trace("SpeedButton3MouseDown");
  m_stop->Step(true);
}

void TLoadDialog::StepStopDown() {
  Trace("SpeedButton4MouseDown");
  m_stop->Step(false);
}

void TLoadDialog::StepOffsetUp() {
  Trace("SpeedButton5MouseDown");
  m_offset->Step(true);
}

void TLoadDialog::StepOffsetDown() {
  Trace("SpeedButton6MouseDown");
  m_offset->Step(false);
}

std::optional<LoadChoice> TLoadDialog::Ask(const QString& path, FileKind kind, const StagedFile& file) {
  m_fileName->setText(path);
  m_fileType->setText(QString::fromUtf8(kind == FileKind::Hex ? caption::FileTypeHex : caption::FileTypeBin));
  // Must precede exec(), because the activation it leads to computes the limits from this length.
  m_dataLength = file.dataLength;
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Choice();
}

// The values follow the member order of LoadChoice. The stop is the last address included, not one
// past it.
LoadChoice TLoadDialog::Choice() const {
  return {m_clearFirst->isChecked(), m_startValue, m_stopValue, m_offsetValue, m_bank1->isChecked()};
}

// The namespace is spelled out because the member of the same name hides the free function. The
// limit is worked out at each call, so it fits the current chip and file.
std::uint32_t TLoadDialog::OffsetLimit() const { return yelk::OffsetLimit(m_image.DeviceIndex, m_dataLength); }

// An empty file, or a HEX file without an accepted record: nothing to load.
// The fields then show 00000 and a size of 000000, and OK stays disabled.
bool TLoadDialog::NothingStaged() const { return m_dataLength == 0; }

// Called after each change of a number and each reset, so OK follows the fields. It checks only
// that there is data and that no field is empty; the order of start and stop is kept by
// StartChanged and StopChanged.
void TLoadDialog::UpdateOk() {
  bool filled = !NothingStaged();
  for (const QLineEdit* field : {m_startField, m_stopField, m_sizeField, m_offsetField}) filled &= !field->text().isEmpty();
  m_ok->setEnabled(filled);
}

}  // namespace yelk
