// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_rounds.h"

#include <QMetaObject>
#include <QTimer>
#include <exception>
#include <utility>
#include <vector>

#include "common/texts.h"
#include "link/engine_seams.h"
#include "production/database/database_probe.h"
#include "production/database/floor_database.h"
#include "production/production_errors.h"
#include "production/round_view.h"

namespace yelk {

// The engine's view of one chip: its messages and progress, passed on as the
// worker's signals.
class ChipRelay : public EngineView {
 public:
  ChipRelay(StationRounds& station, int port) : m_station(station), m_port(port) {}
  void SetMessage(const std::string& text) override { Message(text); }
  // Passes on changes only, which spares the window's event queue a signal for each repeated
  // position. The start value -1 lets a first position of 0 through.
  void SetProgress(int position) override {
    if (position == m_position) return;
    m_position = position;
    emit m_station.ChipProgress(m_port, position);
  }
  void ShowMessage(const std::string& text) override { Message(text); }
  void ShowError(const std::string& text) override { Message(text); }
  void RefreshGrid() override {}

 private:
  void Message(const std::string& text) { emit m_station.ChipMessage(m_port, QString::fromStdString(text)); }

  StationRounds& m_station;
  int m_port;
  int m_position = -1;
};

// Lives on the rounds' thread: owns the core's Rounds and is its view. Its
// signals are the station's, emitted from this thread; Qt queues them to the
// window's.
// With automatic start it owns the core's shift of sockets instead, and is
// its view too: the chips' events are the same signals, the sockets' states
// SocketChanged, the shift's end RoundEnded.
class RoundsWorker : public QObject, public production::RoundView, public production::SocketView {
 public:
  explicit RoundsWorker(StationRounds& station) : m_station(station) {}

  void Begin(production::ProductionOptions options, production::ChipJob job, bool fresh) {
    try {
      if (options.autoStart) return BeginShift(std::move(options), std::move(job));
      m_chipsLeftIn.clear();  // a round programs every chip in its sockets
      if (fresh || !m_rounds) {
        m_rounds.reset();
        m_shift.reset();
        MakeRelays(options.ports.size());
        m_rounds = std::make_unique<production::Rounds>(std::move(options), std::move(job), *this,
                                                        [&station = m_station] { return station.StopAsked(); });
        DatabaseChanged(m_rounds->Database());
      } else {
        m_rounds->SetImage(job.image);
      }
      m_rounds->Start([this](const production::RoundOutcome& outcome) { Ended(outcome); });
    } catch (const std::exception& error) {
      // Nothing half-made stays for the next Start: it makes new rounds,
      // which reach the database afresh.
      m_rounds.reset();
      m_shift.reset();
      const bool stopped = dynamic_cast<const production::StoppedWaiting*>(&error) != nullptr;
      // What the station knows of the database now: not there.
      if (options.db && !stopped && dynamic_cast<const production::DatabaseError*>(&error))
        emit m_station.DatabaseChanged(true, false, 0);
      emit m_station.Refused(QString::fromStdString(error.what()), stopped);
    }
  }
  void Probe(const std::string& target) {
    const auto notice = [this](const std::string& line) {
      emit m_station.Notice(production::NoticeKind::Waiting, QString::fromStdString(line));
    };
    const production::DatabaseProbe probe =
        production::ProbeDatabase(target, notice, [&station = m_station] { return station.ProbeEnds(); });
    if (probe.stopped) return;
    emit m_station.DatabaseChanged(probe.status.used, probe.status.connected, qulonglong(probe.status.spooled));
    if (!probe.problem.empty()) emit m_station.DatabaseRefused(QString::fromStdString(probe.problem));
  }
  void Stop() {
    if (m_rounds) m_rounds->Stop();
    if (m_shift) m_shift->Stop();
  }
  void Close() {
    if (m_rounds) m_rounds->Stop();
    m_rounds.reset();
    m_shift.reset();
  }

  void RoundStarted(int) override {}
  EngineView& ChipView(std::size_t port) override { return *m_relays[port]; }
  production::TracingPort::LineSink Trace(std::size_t) override { return nullptr; }
  void PortOpened(std::size_t port, const std::string& error) override {
    emit m_station.PortOpened(int(port), QString::fromStdString(error));
  }
  void ChipStarted(std::size_t port, std::optional<std::uint64_t> serial) override {
    emit m_station.ChipStarted(int(port), Serial(serial));
  }
  void ChipEnded(std::size_t port, const production::ChipSummary& chip) override {
    emit m_station.ChipEnded(int(port), chip);
  }
  void ChipNote(std::size_t port, const std::string& text) override {
    emit m_station.ChipMessage(int(port), QString::fromStdString(text));
  }
  void RoundEnded(const production::RoundReport& report) override { m_report = report; }
  void Notice(production::NoticeKind kind, const std::string& line) override {
    emit m_station.Notice(kind, QString::fromStdString(line));
  }
  void DatabaseChanged(const production::DatabaseStatus& status) override {
    emit m_station.DatabaseChanged(status.used, status.connected, qulonglong(status.spooled));
  }
  void SocketChanged(std::size_t port, production::SocketState state, const std::string& detail) override {
    emit m_station.SocketChanged(int(port), state, QString::fromStdString(detail));
  }
  void ShiftEnded(const production::ShiftReport& report) override { m_report = {0, report.chips, report.problems}; }

 private:
  // Every Start of a shift makes a new one: a new log and connection. A
  // chip the last shift left in its socket is not started again.
  void BeginShift(production::ProductionOptions options, production::ChipJob job) {
    m_rounds.reset();
    MakeRelays(options.ports.size());
    m_shift = std::make_unique<production::SocketShift>(std::move(options), std::move(job),
                                                        static_cast<production::SocketView&>(*this),
                                                        [&station = m_station] { return station.StopAsked(); });
    DatabaseChanged(m_shift->Database());
    m_shift->Start([this](const production::ShiftOutcome& outcome) { ShiftDone(outcome); }, m_chipsLeftIn);
  }
  void MakeRelays(std::size_t ports) {
    m_relays.clear();
    for (std::size_t port = 0; port < ports; ++port) m_relays.push_back(std::make_unique<ChipRelay>(m_station, int(port)));
  }
  // Called from inside the shift: it goes from the loop, before the next Begin.
  // A shift that stopped taking chips by itself says why among the
  // problems, as a round that does not start does.
  void ShiftDone(const production::ShiftOutcome& outcome) {
    m_chipsLeftIn = outcome.chipsLeftIn;
    if (outcome.refused) {
      std::erase(m_report.problems, outcome.refusedWhy);
      m_report.problems.insert(m_report.problems.begin(), text::StationShiftStopped + outcome.refusedWhy);
    }
    QTimer::singleShot(0, this, [this] { m_shift.reset(); });
    emit m_station.RoundEnded(std::exchange(m_report, {}));
  }
  static QVariant Serial(std::optional<std::uint64_t> serial) {
    return serial ? QVariant(qulonglong(*serial)) : QVariant();
  }
  void Ended(const production::RoundOutcome& outcome) {
    // Results that could not be recorded where asked end these rounds: the
    // next Start makes new ones, which deliver what was spooled.
    if (outcome.recordsFailed) m_rounds.reset();
    emit m_station.RoundEnded(std::exchange(m_report, {}));
  }

  StationRounds& m_station;
  std::unique_ptr<production::Rounds> m_rounds;
  std::unique_ptr<production::SocketShift> m_shift;
  std::vector<std::unique_ptr<ChipRelay>> m_relays;
  production::RoundReport m_report;
  std::vector<std::string> m_chipsLeftIn;  // by the last shift, until a round
};

StationRounds::StationRounds(QObject* parent) : QObject(parent) {
  qRegisterMetaType<QVariant>();
  qRegisterMetaType<production::ChipSummary>();
  qRegisterMetaType<production::RoundReport>();
  qRegisterMetaType<production::NoticeKind>();
  qRegisterMetaType<production::SocketState>();
  m_worker = new RoundsWorker(*this);
  m_worker->moveToThread(&m_thread);
  connect(this, &StationRounds::RoundEnded, this, [this] { m_running = false; });
  connect(this, &StationRounds::Refused, this, [this] { m_running = false; });
  m_thread.setObjectName("rounds");
  m_thread.start();
}

// The rounds are closed on their own thread, which opened their ports; a
// probe still waiting for its database ends its wait.
StationRounds::~StationRounds() {
  m_closing = true;
  QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->Close(); }, Qt::BlockingQueuedConnection);
  m_thread.quit();
  m_thread.wait();
  delete m_worker;
}

void StationRounds::Begin(const production::ProductionOptions& options, const production::ChipJob& job, bool fresh) {
  m_running = true;
  m_stopAsked = false;
  QMetaObject::invokeMethod(m_worker, [worker = m_worker, options, job, fresh] { worker->Begin(options, job, fresh); });
}

void StationRounds::Probe(const QString& target) {
  QMetaObject::invokeMethod(m_worker, [worker = m_worker, target = target.toStdString()] { worker->Probe(target); });
}

void StationRounds::Stop() {
  m_stopAsked = true;
  QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->Stop(); });
}

}  // namespace yelk
