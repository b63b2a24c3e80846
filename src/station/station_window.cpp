// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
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
#include "report/report_tables.h"
#include "station/image_panel.h"
#include "station/port_tile.h"
#include "station/setup_panel.h"
#include "station/shift_panel.h"
#include "station/start_keys.h"
#include "station/station_image.h"
#include "station/station_rounds.h"
#include "station/station_shift.h"

namespace yelk {

namespace {

constexpr double ButtonScale = 2.0;
constexpr double StripScale = 1.3;
constexpr int CountsRefreshMs = 15000;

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
  // Measured after setFont, so the height is twice a line of the enlarged type.
  button->setMinimumHeight(button->fontMetrics().height() * 2);
  return button;
}

// Many tiles take smaller type, so that a grid of 64 fits a screen's width
// before it scrolls.
double TileScaleFor(qsizetype tiles) {
  if (tiles <= 4) return 1.0;
  if (tiles <= 9) return 0.8;
  if (tiles <= 16) return 0.65;
  return 0.5;
}

}  // namespace

StationWindow::StationWindow(const StationSetup& setup, ImageSource image, QWidget* parent, FixedSetup fixed)
    : QWidget(parent, Qt::Window), m_image(std::move(image)) {
  setObjectName(QStringLiteral("Stanowisko"));
  setWindowTitle(Utf8(text::StationTitle));
  m_shift = new StationShift(this);
  CreateControls(bool(m_image));
  SpeakForUserConfig();
  m_rounds = new StationRounds(this);
  ConnectRounds();
  ConnectDatabase();
  StationSetup shown = setup;
  if (const auto next = StoredNextSerial(setup); next && !fixed.Has(SetupPart::SerialStart) &&
                                                 setup.serialSource == SerialSourceKind::Start &&
                                                 *next > setup.serialStart)
    shown.serialStart = *next;
  m_setup->Show(shown);
  m_setup->Fix(fixed);
  if (fixed.all) m_shiftPanel->LockButtons();
  m_imagePanel->Preview(m_image ? std::optional(m_image()) : TryStationImage(setup.file.toStdString(), setup.chip));
  MakeTiles(setup.ports);
  connect(m_setup, &SetupPanel::Changed, this, [this] {
    if (RoundRunning()) return;
    MakeTiles(m_setup->Values().ports);
    FollowDatabaseTarget();
  });
  new StartKeys(*this, [this] { StartRound(); }, [this] { StopRound(); });
  m_databaseTarget = setup.database.trimmed();
  if (!m_databaseTarget.isEmpty()) {
    ShowDatabase(DatabaseState::Checking);
    m_rounds->Probe(m_databaseTarget);
  }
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
  m_tileScroll = new QScrollArea(this);
  m_tileScroll->setObjectName(QStringLiteral("StationTileScroll"));
  m_tileScroll->setWidgetResizable(true);
  m_tileScroll->setFrameShape(QFrame::NoFrame);
  m_tileScroll->setFocusPolicy(Qt::NoFocus);
  m_tileArea = new QWidget(m_tileScroll);
  m_tileArea->setObjectName(QStringLiteral("StationTiles"));
  m_tileGrid = new QGridLayout(m_tileArea);
  m_tileScroll->setWidget(m_tileArea);
  layout->addWidget(m_tileScroll, 1);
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
  CreateStrip(*layout);
  m_stop->setEnabled(false);
  connect(m_start, &QPushButton::clicked, this, &StationWindow::StartRound);
  connect(m_stop, &QPushButton::clicked, this, &StationWindow::StopRound);
}

// The counts and the database's state, and the shift's charts beside them.
void StationWindow::CreateStrip(QVBoxLayout& layout) {
  auto* strip = new QHBoxLayout;
  m_countsLabel = new QLabel(this);
  m_countsLabel->setObjectName(QStringLiteral("StationCounts"));
  m_database = new QLabel(this);
  m_database->setObjectName(QStringLiteral("StationDatabase"));
  for (QLabel* label : {m_countsLabel, m_database}) {
    QFont type = label->font();
    type.setPointSizeF(type.pointSizeF() * StripScale);
    label->setFont(type);
  }
  auto* numbers = new QVBoxLayout;
  numbers->addWidget(m_countsLabel);
  numbers->addWidget(m_database);
  numbers->addStretch(1);
  strip->addLayout(numbers);
  m_shiftPanel = new ShiftPanel(*m_shift, this);
  strip->addWidget(m_shiftPanel, 1);
  layout.addLayout(strip);
  ShowDatabase(DatabaseState::Unused);
  m_countsClock = new QTimer(this);
  connect(m_countsClock, &QTimer::timeout, this, &StationWindow::ShowCounts);
  m_countsClock->start(CountsRefreshMs);
}

void StationWindow::ConnectRounds() {
  const auto tile = [this](int port) { return port < int(m_tiles.size()) ? m_tiles[std::size_t(port)] : nullptr; };
  connect(m_rounds, &StationRounds::PortOpened, this, [tile](int port, const QString& error) {
    if (PortTile* t = tile(port); t && !error.isEmpty()) t->PortFailed(error);
  });
  connect(m_rounds, &StationRounds::ChipStarted, this, [this, tile](int port, const QVariant& serial) {
    ClearWaitNotice();
    if (PortTile* t = tile(port)) t->Started(serial);
    if (ShiftRunning()) {
      m_chipsRunning.insert(port);
      m_rate.ChipsRunning(WorkRate::Clock::now(), std::size_t(m_chipsRunning.size()));
    }
  });
  connect(m_rounds, &StationRounds::ChipMessage, this, [tile](int port, const QString& text) {
    if (PortTile* t = tile(port)) t->Message(text);
  });
  connect(m_rounds, &StationRounds::ChipProgress, this, [tile](int port, int position) {
    if (PortTile* t = tile(port)) t->Progress(position);
  });
  connect(m_rounds, &StationRounds::ChipEnded, this, &StationWindow::ChipEnded);
  connect(m_rounds, &StationRounds::SocketChanged, this,
          [tile](int port, production::SocketState state, const QString& detail) {
            if (PortTile* t = tile(port)) t->Socket(state, detail);
          });
  connect(m_rounds, &StationRounds::RoundEnded, this, &StationWindow::RoundEnded);
  connect(m_rounds, &StationRounds::Refused, this, [this](const QString& reason, bool stopped) {
    m_started.reset();
    Lock(false);
    m_waitShown = false;
    m_rate.RoundEnded(WorkRate::Clock::now());
    if (m_databaseState == DatabaseState::Checking) ShowDatabase(DatabaseState::Unchecked);
    // Przerwij during a wait ends it with an error of its own: what the
    // operator asked for is no fault. Any other refusal is shown as it is.
    if (stopped) {
      m_notice->setStyleSheet({});
      m_notice->setText(Utf8(text::StationStoppedBeforeChips));
    } else {
      Refuse(Utf8(text::StationCannotStart) + reason);
    }
    emit RoundFinished();
  });
  connect(m_rounds, &StationRounds::Notice, this, [this](production::NoticeKind kind, const QString& line) {
    m_waitShown = kind == production::NoticeKind::Waiting;
    m_notice->setText(line);
  });
}

// The strip says at every moment what the station knows of the database:
// reached at the window's start, by each round, and refused by either.
void StationWindow::ConnectDatabase() {
  connect(m_rounds, &StationRounds::DatabaseChanged, this, [this](bool used, bool connected, qulonglong spooled) {
    if (!RoundRunning()) ClearWaitNotice();
    if (!used) return ShowDatabase(DatabaseState::Unused);
    ShowDatabase(connected ? DatabaseState::Connected : DatabaseState::Lost, spooled);
  });
  connect(m_rounds, &StationRounds::DatabaseRefused, this, [this](const QString& reason) {
    if (!RoundRunning()) ShowProblem(reason);
  });
}

void StationWindow::ShowDatabase(DatabaseState state, qulonglong spooled) {
  m_databaseState = state;
  const char* words = text::StationDbUnused;
  switch (state) {
    case DatabaseState::Unused: break;
    case DatabaseState::Unchecked: words = text::StationDbUnchecked; break;
    case DatabaseState::Checking: words = text::StationDbChecking; break;
    case DatabaseState::Connected: words = text::StationDbConnected; break;
    case DatabaseState::Lost: words = text::StationDbLost; break;
  }
  QString shown = Utf8(words);
  if (state != DatabaseState::Unused && spooled > 0) shown += Utf8(text::StationDbSpooled) + QString::number(spooled);
  m_database->setText(shown);
}

// Another database in the set-up: nothing is known of it until a round
// reaches it.
void StationWindow::FollowDatabaseTarget() {
  const QString target = m_setup->Values().database.trimmed();
  if (target == m_databaseTarget) return;
  m_databaseTarget = target;
  ShowDatabase(target.isEmpty() ? DatabaseState::Unused : DatabaseState::Unchecked);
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
    tile->SetScale(TileScaleFor(ports.size()));
    m_tileGrid->addWidget(tile, i / columns, i % columns);
    m_tiles.push_back(tile);
  }
}

std::optional<MemoryImage> StationWindow::RoundImage(const StationSetup& setup) {
  if (m_image) return m_image();
  if (setup.file.isEmpty()) {
    Refuse(Utf8(text::StationNoFile));
    return std::nullopt;
  }
  try {
    return LoadStationImage(setup.file.toStdString(), setup.chip);
  } catch (const std::exception& error) {
    Refuse(Utf8(text::StationCannotStart) + QString::fromStdString(error.what()));
    m_imagePanel->Preview(std::nullopt);
    return std::nullopt;
  }
}

// A set-up that changed since the last round makes new rounds (a new log,
// a new connection); an unchanged one goes on with the same numbers.
void StationWindow::StartRound() {
  if (RoundRunning()) return;
  if (const auto problem = m_setup->Problem()) return Refuse(*problem);
  const StationSetup setup = m_setup->Values();
  production::ProductionOptions options;
  try {
    options = OptionsOf(setup);
    options.serialFileSeen = m_serialFilesSeen.contains(FileKey(setup.serialFile));
  } catch (const std::exception& error) {
    Refuse(QString::fromStdString(error.what()));
    return;
  }
  std::optional<MemoryImage> image = RoundImage(setup);
  if (!image) return;
  if (const auto refusal = m_imagePanel->Admit(*image, setup))
    return Refuse(Utf8(text::StationCannotStart) + *refusal);
  SaveSetup(setup);
  const bool fresh = !m_started || !(*m_started == setup) || m_startedChip != image->DeviceIndex;
  m_started = setup;
  m_startedChip = image->DeviceIndex;
  MakeTiles(setup.ports);
  for (PortTile* tile : m_tiles) tile->Reset();
  m_notice->clear();
  m_notice->setStyleSheet({});
  m_waitShown = false;
  // A shift works while its chips run; a round from its Start.
  m_chipsRunning.clear();
  if (!setup.autoStart) m_rate.RoundStarted(WorkRate::Clock::now());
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

bool StationWindow::ShiftRunning() const { return RoundRunning() && m_started && m_started->autoStart; }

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

// A round that did not start leaves no tile of the last one in sight: its
// green would read as this round's.
void StationWindow::Refuse(const QString& text) {
  for (PortTile* tile : m_tiles) tile->Reset();
  ShowProblem(text);
}

void StationWindow::ShowProblem(const QString& text) {
  m_notice->setText(text);
  m_notice->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold"));
}

// A chip the stop kept from starting: nothing happened to it, nothing is
// counted. A stopped one is no work done for the chips an hour. A chip the
// log could not keep is said on stderr at once, and at the round's end in
// the window, below the tiles that the next Start clears.
void StationWindow::ChipEnded(int port, const production::ChipSummary& chip) {
  const bool ran = m_chipsRunning.remove(port);
  if (ran) m_rate.ChipsRunning(WorkRate::Clock::now(), std::size_t(m_chipsRunning.size()));
  if (!chip.started) return;
  const production::ChipOutcome outcome = production::OutcomeOf(chip);
  QString result = QString::fromStdString(chip.result);
  if (chip.notLogged) result += "\n" + Utf8(text::StationNotLogged);
  if (port < int(m_tiles.size())) m_tiles[std::size_t(port)]->Ended(outcome, result, SerialOf(chip));
  if (outcome != production::ChipOutcome::Stopped) m_rate.ChipEnded(WorkRate::Clock::now());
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
  m_rate.RoundEnded(WorkRate::Clock::now());
  m_notice->setStyleSheet({});
  const bool noneStarted = std::none_of(report.chips.begin(), report.chips.end(),
                                        [](const production::ChipSummary& chip) { return chip.started; });
  const bool shift = m_started && m_started->autoStart;
  if (noneStarted && m_rounds->StopAsked() && !shift) m_notice->setText(Utf8(text::StationStoppedBeforeChips));
  QStringList problems;
  for (const std::string& problem : report.problems) problems << QString::fromStdString(problem);
  problems << std::exchange(m_notLogged, {});
  if (!problems.isEmpty()) ShowProblem(problems.join('\n'));
  const bool numbered = std::any_of(report.chips.begin(), report.chips.end(),
                                    [](const production::ChipSummary& chip) { return chip.serial.has_value(); });
  if (m_started && numbered && m_started->serialSource == SerialSourceKind::File)
    m_serialFilesSeen.insert(FileKey(m_started->serialFile));
  // Only ever forward: a shift whose sockets took no number leaves the
  // record below a start given above it, which stays the next number.
  if (m_started && m_started->serialSource == SerialSourceKind::Start) {
    if (const auto next = StoredNextSerial(*m_started); next && *next > m_started->serialStart) {
      m_setup->SetSerialStart(*next);
      m_started->serialStart = *next;
      SaveSetup(*m_started);
    }
  }
  ShowCounts();
  emit RoundFinished();
}

// The shift's counts, one to a line beside its charts. The yield is of the
// chips programmed without an error, the unverified ones too (counted apart
// below it); the stopped chips had no verdict and are in no count of it.
void StationWindow::ShowCounts() {
  const std::uint64_t verified = m_shift->Passed() - m_shift->Unverified(), failed = m_shift->Failed();
  QStringList counts = {Utf8(text::StationPassedCount) + QString::number(verified),
                        Utf8(text::StationFailedCount) + QString::number(failed),
                        Utf8(text::StationYield) + QString::fromStdString(report::YieldText(m_shift->Passed(), failed)),
                        Utf8(text::StationUnverifiedCount) + QString::number(m_shift->Unverified()),
                        Utf8(text::StationStoppedCount) + QString::number(m_shift->Stopped())};
  const std::optional<double> perHour = m_rate.PerHour(WorkRate::Clock::now());
  counts << Utf8(text::StationPerHour) + (perHour ? QString::number(std::lround(*perHour)) : "-");
  const auto last = m_shift->LastSerial();
  counts << Utf8(text::StationLastSerial) + (last ? QString::number(qulonglong(*last)) : "-");
  m_countsLabel->setText(counts.join('\n'));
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

// A running round is stopped, after a question whose ready answer keeps it
// going: every chip that ended has its result recorded already.
void StationWindow::closeEvent(QCloseEvent* event) {
  if (RoundRunning()) {
    const char* question = m_started && m_started->autoStart ? text::StationShiftRunning : text::StationRoundRunning;
    if (!m_closingUnasked && QMessageBox::question(this, Utf8(text::StationTitle), Utf8(question),
                                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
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
