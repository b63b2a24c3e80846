// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

#include "common/texts.h"
#include "image/device_table.h"
#include "link/user_config.h"
#include "link/user_config_text.h"
#include "link/user_config_voice.h"
#include "production/chip_steps.h"
#include "production/production_errors.h"
#include "station/image_panel.h"
#include "report/report_tables.h"
#include "station/port_tile.h"
#include "station/setup_panel.h"
#include "station/shift_panel.h"
#include "station/station_image.h"
#include "station/station_rounds.h"
#include "station/station_shift.h"

namespace yelk {

namespace {

constexpr double ButtonScale = 2.0;
constexpr double StripScale = 1.3;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A serial file by its whole path, however the set-up spells it.
QString FileKey(const QString& path) { return QFileInfo(path.trimmed()).absoluteFilePath(); }

QVariant SerialOf(const production::ChipSummary& chip) {
  return chip.serial ? QVariant(qulonglong(*chip.serial)) : QVariant();
}

std::vector<production::ChipStep> StepsOf(const StationSetup& setup) {
  std::vector<production::ChipStep> steps;
  if (setup.erase) steps.push_back(production::EraseStep);
  steps.push_back(production::ProgramStep);
  // After an erase the blocks past the data hold FF; without one only a
  // whole-chip verify shows what else the chip holds.
  if (setup.verify) steps.push_back(setup.erase ? production::VerifyDataStep : production::VerifyStep);
  return steps;
}

QPushButton* BigButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(Utf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  QFont type = button->font();
  type.setPointSizeF(type.pointSizeF() * ButtonScale);
  type.setBold(true);
  button->setFont(type);
  button->setFocusPolicy(Qt::NoFocus);  // Enter and Space belong to the window
  button->setMinimumHeight(button->fontMetrics().height() * 2);
  return button;
}

}  // namespace

StationWindow::StationWindow(const StationSetup& setup, ImageSource image, QWidget* parent, FixedNumbering fixed)
    : QWidget(parent, Qt::Window), m_image(std::move(image)) {
  setObjectName(QStringLiteral("Stanowisko"));
  setWindowTitle(Utf8(text::StationTitle));
  m_shift = new StationShift(this);
  CreateControls(bool(m_image));
  SpeakForUserConfig();
  m_rounds = new StationRounds(this);
  ConnectRounds();
  StationSetup shown = setup;
  if (const auto next = StoredNextSerial(setup);
      next && !fixed.start && setup.serialSource == SerialSourceKind::Start && *next > setup.serialStart)
    shown.serialStart = *next;
  m_setup->Show(shown);
  m_setup->Fix(fixed);
  m_imagePanel->Preview(m_image ? std::optional(m_image()) : TryStationImage(setup.file.toStdString(), setup.chip));
  MakeTiles(setup.ports);
  connect(m_setup, &SetupPanel::Changed, this, [this] {
    if (!RoundRunning()) MakeTiles(m_setup->Values().ports);
  });
  connect(m_shift, &StationShift::Changed, this, &StationWindow::ShowCounts);
  m_shift->Open(setup.log, setup.station);
  resize(1000, 700);
}

StationWindow::~StationWindow() = default;

void StationWindow::CreateControls(bool fromWindow) {
  auto* layout = new QVBoxLayout(this);
  m_setup = new SetupPanel(fromWindow, this);
  layout->addWidget(m_setup);
  m_imagePanel = new ImagePanel(this);
  layout->addWidget(m_imagePanel);
  m_tileArea = new QWidget(this);
  m_tileArea->setObjectName(QStringLiteral("StationTiles"));
  m_tileGrid = new QGridLayout(m_tileArea);
  layout->addWidget(m_tileArea, 1);
  auto* buttons = new QHBoxLayout;
  m_start = BigButton("StationStart", text::StationStart, this);
  m_stop = BigButton("StationStop", text::StationStop, this);
  buttons->addWidget(m_start, 3);
  buttons->addWidget(m_stop, 1);
  layout->addLayout(buttons);
  m_notice = new QLabel(this);
  m_notice->setObjectName(QStringLiteral("StationMessage"));
  m_notice->setWordWrap(true);
  layout->addWidget(m_notice);
  auto* strip = new QHBoxLayout;
  m_counts = new QLabel(this);
  m_counts->setObjectName(QStringLiteral("StationCounts"));
  m_database = new QLabel(this);
  m_database->setObjectName(QStringLiteral("StationDatabase"));
  for (QLabel* label : {m_counts, m_database}) {
    QFont type = label->font();
    type.setPointSizeF(type.pointSizeF() * StripScale);
    label->setFont(type);
  }
  // The counts and the database's state, and the shift's charts beside them.
  auto* numbers = new QVBoxLayout;
  numbers->addWidget(m_counts);
  numbers->addWidget(m_database);
  numbers->addStretch(1);
  strip->addLayout(numbers);
  strip->addWidget(new ShiftPanel(*m_shift, this), 1);
  layout->addLayout(strip);
  m_database->setText(Utf8(text::StationDbUnused));
  m_stop->setEnabled(false);
  connect(m_start, &QPushButton::clicked, this, &StationWindow::StartRound);
  connect(m_stop, &QPushButton::clicked, this, &StationWindow::StopRound);
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, &StationWindow::StartRound);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &StationWindow::StopRound);
}

void StationWindow::ConnectRounds() {
  const auto tile = [this](int port) { return port < int(m_tiles.size()) ? m_tiles[std::size_t(port)] : nullptr; };
  connect(m_rounds, &StationRounds::PortOpened, this, [tile](int port, const QString& error) {
    if (PortTile* t = tile(port); t && !error.isEmpty()) t->PortFailed(error);
  });
  connect(m_rounds, &StationRounds::ChipStarted, this, [this, tile](int port, const QVariant& serial) {
    ClearWaitNotice();
    if (PortTile* t = tile(port)) t->Started(serial);
  });
  connect(m_rounds, &StationRounds::ChipMessage, this, [tile](int port, const QString& text) {
    if (PortTile* t = tile(port)) t->Message(text);
  });
  connect(m_rounds, &StationRounds::ChipProgress, this, [tile](int port, int position) {
    if (PortTile* t = tile(port)) t->Progress(position);
  });
  connect(m_rounds, &StationRounds::ChipEnded, this, [this, tile](int port, const production::ChipSummary& chip) {
    // A chip the stop kept from starting: nothing happened to it.
    if (!chip.started) return;
    QString result = QString::fromStdString(chip.result);
    if (chip.notLogged) result += "\n" + Utf8(text::StationNotLogged);
    if (PortTile* t = tile(port)) t->Ended(chip.ok, result, SerialOf(chip));
    ChipEnded(chip);
  });
  connect(m_rounds, &StationRounds::RoundEnded, this, &StationWindow::RoundEnded);
  connect(m_rounds, &StationRounds::Refused, this, [this](const QString& reason, bool stopped) {
    m_started.reset();
    Lock(false);
    m_waitShown = false;
    // Przerwij during a wait ends it with an error of its own: what the
    // operator asked for is no fault. Any other refusal is shown as it is.
    if (stopped) {
      m_notice->setStyleSheet({});
      m_notice->setText(Utf8(text::StationStoppedBeforeChips));
    } else {
      ShowProblem(Utf8(text::StationCannotStart) + reason);
    }
    emit RoundFinished();
  });
  connect(m_rounds, &StationRounds::Notice, this, [this](production::NoticeKind kind, const QString& line) {
    m_waitShown = kind == production::NoticeKind::Waiting;
    m_notice->setText(line);
  });
  connect(m_rounds, &StationRounds::DatabaseChanged, this, [this](bool used, bool connected, qulonglong spooled) {
    QString state = Utf8(!used ? text::StationDbUnused : connected ? text::StationDbConnected : text::StationDbLost);
    if (used && spooled > 0) state += Utf8(text::StationDbSpooled) + QString::number(spooled);
    m_database->setText(state);
  });
}

// As many columns as rows, give or take one: the tiles fill the window.
void StationWindow::MakeTiles(const QStringList& ports) {
  if (int(m_tiles.size()) == ports.size()) {
    bool same = true;
    for (int i = 0; i < ports.size(); ++i) same = same && m_tiles[std::size_t(i)]->toolTip() == ports[i];
    if (same) return;
  }
  for (PortTile* tile : m_tiles) delete tile;
  m_tiles.clear();
  const int columns = std::max(1, int(std::ceil(std::sqrt(double(ports.size())))));
  for (int i = 0; i < ports.size(); ++i) {
    auto* tile = new PortTile(ports[i], m_tileArea);
    tile->setToolTip(ports[i]);
    m_tileGrid->addWidget(tile, i / columns, i % columns);
    m_tiles.push_back(tile);
  }
}

std::optional<MemoryImage> StationWindow::RoundImage(const StationSetup& setup) {
  if (m_image) return m_image();
  if (setup.file.isEmpty()) {
    ShowProblem(Utf8(text::StationNoFile));
    return std::nullopt;
  }
  try {
    return LoadStationImage(setup.file.toStdString(), setup.chip);
  } catch (const std::exception& error) {
    ShowProblem(Utf8(text::StationCannotStart) + QString::fromStdString(error.what()));
    m_imagePanel->Preview(std::nullopt);
    return std::nullopt;
  }
}

// A set-up that changed since the last round makes new rounds (a new log,
// a new connection); an unchanged one goes on with the same numbers.
void StationWindow::StartRound() {
  if (RoundRunning()) return;
  if (const auto problem = m_setup->Problem()) return ShowProblem(*problem);
  const StationSetup setup = m_setup->Values();
  production::ProductionOptions options;
  try {
    options = OptionsOf(setup);
    options.serialFileSeen = m_serialFilesSeen.contains(FileKey(setup.serialFile));
  } catch (const std::exception& error) {
    ShowProblem(QString::fromStdString(error.what()));
    return;
  }
  std::optional<MemoryImage> image = RoundImage(setup);
  if (!image) return;
  if (const auto refusal = m_imagePanel->Admit(*image, setup))
    return ShowProblem(Utf8(text::StationCannotStart) + *refusal);
  SaveSetup(setup);
  const bool fresh = !m_started || !(*m_started == setup) || m_startedChip != image->DeviceIndex;
  m_started = setup;
  m_startedChip = image->DeviceIndex;
  MakeTiles(setup.ports);
  for (PortTile* tile : m_tiles) tile->Reset();
  m_notice->clear();
  m_notice->setStyleSheet({});
  m_waitShown = false;
  Lock(true);
  std::optional<std::string> file;
  if (!setup.file.isEmpty() && !m_image) file = setup.file.toStdString();
  m_shift->RoundStarting(setup.log, setup.station, std::string(DeviceAt(image->DeviceIndex).name), file);
  emit RoundStarting(setup.ports);
  m_rounds->Begin(options, {*image, file, StepsOf(setup)}, fresh);
}

void StationWindow::StopRound() {
  if (RoundRunning()) m_rounds->Stop();
}

bool StationWindow::RoundRunning() const { return m_rounds->Running(); }

void StationWindow::Lock(bool running) {
  m_setup->SetLocked(running);
  m_start->setEnabled(!running);
  m_stop->setEnabled(running);
}

// What the round waited for is over once a chip starts or the round ends.
void StationWindow::ClearWaitNotice() {
  if (!m_waitShown) return;
  m_waitShown = false;
  m_notice->clear();
}

void StationWindow::ShowProblem(const QString& text) {
  m_notice->setText(text);
  m_notice->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold"));
}

// A chip the log could not keep is said on stderr at once, and at the
// round's end in the window, below the tiles that the next Start clears.
void StationWindow::ChipEnded(const production::ChipSummary& chip) {
  if (chip.notLogged) {
    const std::string line = production::NotLoggedLine(chip);
    std::cerr << line << std::endl;
    m_notLogged << QString::fromStdString(line);
  }
  m_shift->ChipEnded(chip);
}

// Counting from a start, the next round's first number is shown in the
// set-up, so that the numbers go on after the set-up changes or a restart:
// where the station's record of its numbers stands. A serial file that gave
// numbers is one this station knows: gone later, it refuses the round.
void StationWindow::RoundEnded(const production::RoundReport& report) {
  Lock(false);
  ClearWaitNotice();
  m_notice->setStyleSheet({});
  const bool noneStarted = std::none_of(report.chips.begin(), report.chips.end(),
                                        [](const production::ChipSummary& chip) { return chip.started; });
  if (noneStarted && m_rounds->StopAsked()) m_notice->setText(Utf8(text::StationStoppedBeforeChips));
  QStringList problems;
  for (const std::string& problem : report.problems) problems << QString::fromStdString(problem);
  problems << std::exchange(m_notLogged, {});
  if (!problems.isEmpty()) ShowProblem(problems.join('\n'));
  const bool numbered = std::any_of(report.chips.begin(), report.chips.end(),
                                    [](const production::ChipSummary& chip) { return chip.serial.has_value(); });
  if (m_started && numbered && m_started->serialSource == SerialSourceKind::File)
    m_serialFilesSeen.insert(FileKey(m_started->serialFile));
  if (m_started && m_started->serialSource == SerialSourceKind::Start) {
    if (const auto next = StoredNextSerial(*m_started)) {
      m_setup->SetSerialStart(*next);
      m_started->serialStart = *next;
      SaveSetup(*m_started);
    }
  }
  emit RoundFinished();
}

// The shift's counts, one to a line beside its charts.
void StationWindow::ShowCounts() {
  const std::uint64_t passed = m_shift->Passed(), failed = m_shift->Failed();
  QStringList counts = {Utf8(text::StationPassedCount) + QString::number(passed),
                        Utf8(text::StationFailedCount) + QString::number(failed),
                        Utf8(text::StationYield) + QString::fromStdString(report::YieldText(passed, failed))};
  const std::optional<double> perHour = m_shift->PerHour();
  counts << Utf8(text::StationPerHour) + (perHour && passed + failed ? QString::number(std::lround(*perHour)) : "-");
  const auto last = m_shift->LastSerial();
  counts << Utf8(text::StationLastSerial) + (last ? QString::number(qulonglong(*last)) : "-");
  m_counts->setText(counts.join('\n'));
}

void StationWindow::SaveSetup(const StationSetup& setup) {
  ChangeUserConfig([&setup](QSettings& config) { WriteStationSetup(setup, config); });
}

// A station of its own (no main window) speaks for the user configuration,
// in its message line, as for any other problem.
void StationWindow::SpeakForUserConfig() {
  if (UserConfigVoice::Present()) return;
  m_configVoice = std::make_unique<UserConfigVoice>(
      [this](const std::vector<UserConfigProblem>& problems) {
        QStringList lines;
        for (const UserConfigProblem& problem : problems)
          lines << UserConfigProblemText(problem, text::Language::Polish);
        if (!m_notice->text().isEmpty()) lines.prepend(m_notice->text());
        ShowProblem(lines.join('\n'));
      },
      this);
}

// A running round is stopped, after a question: every chip that ended has
// its result recorded already.
void StationWindow::closeEvent(QCloseEvent* event) {
  if (RoundRunning()) {
    if (!m_closingUnasked &&
        QMessageBox::question(this, Utf8(text::StationTitle), Utf8(text::StationRoundRunning)) != QMessageBox::Yes)
      return event->ignore();
    m_rounds->Stop();
  }
  event->accept();
}

void StationWindow::CloseForStopSignal() {
  m_closingUnasked = true;
  close();
}

}  // namespace yelk
