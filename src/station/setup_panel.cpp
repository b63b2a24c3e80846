// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/setup_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "common/texts.h"
#include "image/device_table.h"
#include "station/port_choices.h"

namespace yelk {

namespace {

// Edits a StationSetup: Show fills the fields from one and Values reads them back. User edits
// leave through the single signal Changed, which Show holds back while it fills the fields. The
// port checklist is rebuilt from a fresh survey by Show, by RefreshPorts and on unlocking, with
// the checked ports kept. The database field is special: it displays a masked target while
// m_databaseTarget holds the real one. Fix disables single fields, on top of the lock that
// SetLocked puts on the whole panel.
constexpr int PortRows = 4;  // the checklist's visible rows

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

SetupPanel::SetupPanel(bool fromWindow, QWidget* parent) : QWidget(parent), m_fromWindow(fromWindow) {
  setObjectName(QStringLiteral("StationSetup"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  // In this mode m_file and m_chip stay null, so each later use of them has to test first.
  if (fromWindow) {
    grid->addWidget(new QLabel(Utf8(text::StationFile), this), 0, 0);
    grid->addWidget(new QLabel(Utf8(text::StationFromWindow), this), 0, 1);
  } else {
    m_file = AddLine("StationFile", text::StationFile, 0, 0);
    grid->addWidget(new QLabel(Utf8(text::StationChip), this), 1, 0);
    m_chip = new QComboBox(this);
    m_chip->setObjectName(QStringLiteral("StationChip"));
    // The item's data is the device's index in the table, counted from 1, so row 0 holds 1. Show
    // and Values go by this data and not by the row.
    for (int index = 1; index <= DeviceCount; ++index) m_chip->addItem(QString::fromLatin1(DeviceAt(index).name), index);
    grid->addWidget(m_chip, 1, 1);
  }
  m_erase = new QCheckBox(Utf8(text::StationErase), this);
  m_erase->setObjectName(QStringLiteral("StationErase"));
  m_verify = new QCheckBox(Utf8(text::StationVerify), this);
  m_verify->setObjectName(QStringLiteral("StationVerify"));
  m_autoStart = new QCheckBox(Utf8(text::StationAutoStart), this);
  m_autoStart->setObjectName(QStringLiteral("StationAutoStart"));
  grid->addWidget(m_erase, 2, 0);
  grid->addWidget(m_verify, 2, 1);
  grid->addWidget(m_autoStart, 6, 0, 1, 2);
  grid->addWidget(new QLabel(Utf8(text::StationPorts), this), 3, 0, Qt::AlignTop);
  m_ports = new QListWidget(this);
  m_ports->setObjectName(QStringLiteral("StationPorts"));
  // A maximum of five text lines: with a 16-pixel font height the list is at most 80 pixels high,
  // and longer lists scroll.
  m_ports->setMaximumHeight(m_ports->fontMetrics().height() * (PortRows + 1));
  grid->addWidget(m_ports, 3, 1);

  m_serial = AddLine("StationSerial", text::StationSerialField, 0, 2);
  grid->addWidget(new QLabel(Utf8(text::StationSerialSource), this), 1, 2);
  m_source = new QComboBox(this);
  m_source->setObjectName(QStringLiteral("StationSerialSource"));
  // The kind is stored as item data, so the entries can change order without changing what Values
  // reads.
  m_source->addItem(Utf8(text::StationSourceStart), int(SerialSourceKind::Start));
  m_source->addItem(Utf8(text::StationSourceFile), int(SerialSourceKind::File));
  m_source->addItem(Utf8(text::StationSourceDatabase), int(SerialSourceKind::Database));
  auto* source = new QWidget(this);
  auto* sourceRow = new QHBoxLayout(source);
  sourceRow->setContentsMargins(0, 0, 0, 0);
  m_start = new QLineEdit(source);
  m_start->setObjectName(QStringLiteral("StationSerialStart"));
  // Up to 19 digits: every such number fits the 64 bits of a serial.
  m_start->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,19}")), m_start));
  sourceRow->addWidget(m_source);
  sourceRow->addWidget(m_start);
  grid->addWidget(source, 1, 3);
  m_serialFile = AddLine("StationSerialFile", text::StationSourceFile, 2, 2);
  m_serialName = AddLine("StationSerialName", text::StationSerialName, 3, 2);
  m_log = AddLine("StationLog", text::StationLog, 4, 0);
  m_database = AddLine("StationDb", text::StationDatabase, 4, 2);
  m_station = AddLine("StationName", text::StationName, 5, 2);
  m_expectCrc = AddLine("StationExpectCrc", text::StationExpectCrc, 5, 0);
  // Zero digits are allowed, which stands for no expected CRC. Fewer than four also pass here, and
  // Values hands them on without padding.
  m_expectCrc->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,4}")), m_expectCrc));

  // A password typed into the field is hidden once the field is left.
  connect(m_database, &QLineEdit::editingFinished, this, [this] { ShowDatabase(DatabaseTarget()); });
  // Must come after the last line edit is made, since findChildren sees only those that exist; it
  // also reaches m_start inside its nested widget. textEdited fires for the user's typing and not
  // for setText, so filling a line from code raises no Changed.
  for (QLineEdit* line : findChildren<QLineEdit*>()) connect(line, &QLineEdit::textEdited, this, &SetupPanel::Changed);
  for (QCheckBox* box : {m_erase, m_verify, m_autoStart}) connect(box, &QCheckBox::toggled, this, &SetupPanel::Changed);
  // Unlike textEdited, this and the toggled and itemChanged signals also fire when code sets the
  // value, which is why Show and ListPorts use blockers.
  connect(m_source, &QComboBox::currentIndexChanged, this, &SetupPanel::Changed);
  if (m_chip) connect(m_chip, &QComboBox::currentIndexChanged, this, &SetupPanel::Changed);
  connect(m_ports, &QListWidget::itemChanged, this, &SetupPanel::Changed);
}

QLineEdit* SetupPanel::AddLine(const char* name, const char* label, int row, int column) {
  // The constructor must have set the grid before the first call, as the cast is unchecked. The
  // label goes into the given column and the field into the next, so column 2 fills columns 2 and
  // 3.
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->addWidget(new QLabel(Utf8(label), this), row, column);
  auto* line = new QLineEdit(this);
  line->setObjectName(QString::fromLatin1(name));
  grid->addWidget(line, row, column + 1);
  return line;
}

// The checked ports come first, in their order, also when they are not
// found now (an adapter not plugged in yet fails its tile, as on the
// command line); then every other port found. Each item holds its port.
void SetupPanel::ListPorts(const QStringList& checked) {
  // Items join the list before their data and check state are set, and each such step would
  // otherwise raise Changed.
  const QSignalBlocker quiet(m_ports);
  m_ports->clear();
  const std::vector<PortChoice> found = FoundPortChoices();
  const auto add = [this](const QString& port, const QString& caption, bool on) {
    // Passing the list as parent appends the item and gives the list ownership, so clear() deletes
    // it.
    auto* item = new QListWidgetItem(caption, m_ports);
    item->setData(Qt::UserRole, port);
    item->setToolTip(port);
    // Without the selectable flag a row can be ticked but not highlighted.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  };
  QStringList listed;
  // With A, B, A checked and B, C found, the rows are A (checked, caption from OwnPortCaption), B
  // (checked, caption from the survey) and C (unchecked).
  for (const QString& port : checked) {
    if (listed.contains(port)) continue;  // a set-up saved with a port twice
    listed << port;
    const auto choice = std::find_if(found.begin(), found.end(), [&port](const PortChoice& c) { return c.port == port; });
    add(port, choice != found.end() ? choice->caption : OwnPortCaption(port), true);
  }
  for (const PortChoice& choice : found)
    if (!checked.contains(choice.port)) add(choice.port, choice.caption, false);
}

// Between rounds the checklist is surveyed again: an adapter plugged in
// during the shift shows up, one pulled out says so.
void SetupPanel::RefreshPorts() { ListPorts(CheckedPorts()); }

// Returns its own copy, so ListPorts can clear the rows and still know what was checked. The order
// is that of the rows, and a port ticked further down moves up to the checked ones at the next
// refresh.
QStringList SetupPanel::CheckedPorts() const {
  QStringList ports;
  for (int row = 0; row < m_ports->count(); ++row)
    if (m_ports->item(row)->checkState() == Qt::Checked) ports << m_ports->item(row)->data(Qt::UserRole).toString();
  return ports;
}

void SetupPanel::Show(const StationSetup& setup) {
  // Blocks the panel's own signals and not its children's: the fields still emit, but Changed does
  // not go out while the set-up is filled in.
  const QSignalBlocker quiet(this);
  if (m_file) m_file->setText(setup.file);
  // A chip that is not in the table gives index -1, so nothing is selected and Values then reads
  // 0, which is no table index.
  if (m_chip) m_chip->setCurrentIndex(m_chip->findData(setup.chip));
  m_erase->setChecked(setup.erase);
  m_verify->setChecked(setup.verify);
  m_autoStart->setChecked(setup.autoStart);
  ListPorts(setup.ports);
  m_serial->setText(setup.serialField);
  m_source->setCurrentIndex(m_source->findData(int(setup.serialSource)));
  m_start->setText(QString::number(setup.serialStart));
  m_serialFile->setText(setup.serialFile);
  m_serialName->setText(setup.serialName);
  m_log->setText(setup.log);
  ShowDatabase(setup.database);
  m_station->setText(setup.station);
  m_expectCrc->setText(setup.expectCrc);
}

StationSetup SetupPanel::Values() const {
  StationSetup setup;
  // With the main window's image, file and chip keep the defaults of StationSetup.
  if (m_file) setup.file = m_file->text().trimmed();
  if (m_chip) setup.chip = m_chip->currentData().toInt();
  setup.erase = m_erase->isChecked();
  setup.verify = m_verify->isChecked();
  setup.autoStart = m_autoStart->isChecked();
  setup.ports = CheckedPorts();
  setup.serialField = m_serial->text().trimmed();
  setup.serialSource = SerialSourceKind(m_source->currentData().toInt());
  // An empty start is refused by Problem(); it never becomes a number.
  setup.serialStart = m_start->text().trimmed().toULongLong();
  setup.serialFile = m_serialFile->text().trimmed();
  setup.serialName = m_serialName->text().trimmed();
  setup.log = m_log->text().trimmed();
  setup.database = DatabaseTarget();
  setup.station = m_station->text().trimmed();
  // Upper case, so "1a2b" and "1A2B" give the same set-up.
  setup.expectCrc = m_expectCrc->text().trimmed().toUpper();
  return setup;
}

// Every source starts from it where it has no number yet (no serial file,
// no numbering row in the database).
std::optional<QString> SetupPanel::Problem() const {
  // Without a serial field no numbers are needed, so an empty start is then no problem.
  if (!m_serial->text().trimmed().isEmpty() && m_start->text().trimmed().isEmpty())
    return Utf8(text::StationBadSerialStart);
  return std::nullopt;
}

void SetupPanel::SetLocked(bool locked) {
  setEnabled(!locked);
  // Surveyed only on unlocking, so the checklist does not change under a running round.
  if (!locked) RefreshPorts();
}

QWidget* SetupPanel::FieldOf(SetupPart part) const {
  switch (part) {
    // Null for File and Chip when the image comes from the main window; Fix skips a null field.
    case SetupPart::File: return m_file;
    case SetupPart::Chip: return m_chip;
    case SetupPart::Erase: return m_erase;
    case SetupPart::Verify: return m_verify;
    case SetupPart::Ports: return m_ports;
    case SetupPart::SerialField: return m_serial;
    case SetupPart::SerialSource: return m_source;
    case SetupPart::SerialStart: return m_start;
    case SetupPart::SerialFile: return m_serialFile;
    case SetupPart::SerialName: return m_serialName;
    case SetupPart::Log: return m_log;
    case SetupPart::Database: return m_database;
    case SetupPart::Station: return m_station;
    case SetupPart::ExpectCrc: return m_expectCrc;
    case SetupPart::AutoStart: break;
  }
  return m_autoStart;
}

// A child disabled here stays so when the panel is enabled again.
void SetupPanel::Fix(const FixedSetup& fixed) {
  const QString why = Utf8(fixed.all ? text::StationLockedByCommandLine : text::StationFixedByCommandLine);
  // Walks the enumerators by value from File to AutoStart, so a part added outside that range
  // would not be fixed.
  for (int part = int(SetupPart::File); part <= int(SetupPart::AutoStart); ++part) {
    QWidget* field = FieldOf(SetupPart(part));
    if (!field || !fixed.Has(SetupPart(part))) continue;
    field->setEnabled(false);
    field->setToolTip(why);
  }
}

// The field shows the target with its password as ***; the target itself,
// password and all, is what the rounds use, until the field is edited.
void SetupPanel::ShowDatabase(const QString& target) {
  // Both strings are set before the text, because DatabaseTarget compares the field with
  // m_databaseShown to tell whether it was edited.
  m_databaseTarget = target.trimmed();
  m_databaseShown = ShownDatabase(m_databaseTarget);
  m_database->setText(m_databaseShown);
}

QString SetupPanel::DatabaseTarget() const {
  const QString typed = m_database->text().trimmed();
  // Unedited text stands for the stored target, password included, and edited text is itself the
  // new target. Leaving the field untouched therefore passes the same target through ShowDatabase
  // again.
  return typed == m_databaseShown ? m_databaseTarget : typed;
}

// setText does not emit textEdited, so counting on to the next number raises no Changed.
void SetupPanel::SetSerialStart(std::uint64_t next) { m_start->setText(QString::number(qulonglong(next))); }

}  // namespace yelk
