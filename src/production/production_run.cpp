// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/production_run.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "common/texts.h"
#include "link/stop_signals.h"
#include "production/chip_log.h"
#include "production/chip_session.h"
#include "production/database/database_probe.h"
#include "production/database/database_results.h"
#include "production/database/database_thread.h"
#include "production/port_identity.h"
#include "production/production_floor.h"
#include "production/production_errors.h"
#include "production/result_sink.h"
#include "production/session_record.h"
#include "production/wake_batching.h"

namespace yelk::production {

// The database is reached, its spool delivered and its rights checked before
// any port is opened; so is the log opened. The log comes first among the
// sinks: a chip's line is on the disk before its row is tried.
Rounds::Rounds(ProductionOptions options, ChipJob job, RoundView& view, std::function<bool()> stopProbe,
               DatabaseSeam databaseSeam)
    : m_options(std::move(options)), m_job(std::move(job)), m_view(view), m_stopProbe(stopProbe) {
  RefuseSharedDevice(m_options.ports);
  const auto notice = [this](NoticeKind kind, const std::string& line) { m_view.Notice(kind, line); };
  const FloorHooks hooks{notice, [this] { return StopAsked(); }, stopProbe,
                         m_options.trace ? m_view.DatabaseTrace() : nullptr};
  ProductionFloor floor = ReachFloor(m_options, m_job.image, hooks, std::move(databaseSeam));
  m_serial = std::move(floor.serial);
  m_database = std::move(floor.database);
  if (floor.log) m_sinks.push_back(std::move(floor.log));
  if (floor.results) m_sinks.push_back(std::move(floor.results));
  m_sinkFailed.assign(m_sinks.size(), false);
}

// The sessions go before the sinks and the database they record into. A
// round cut short here (the station's window closed during it) is stopped,
// and its rows are stored or spooled before the database's thread goes,
// which would drop the ones still queued.
Rounds::~Rounds() {
  if (!m_sessions.empty()) {
    Stop();
    for (const auto& sink : m_sinks) sink->Finish();
  }
  m_batching.reset();
  m_sessions.clear();
}

void Rounds::SetImage(const MemoryImage& image) { m_job.image = image; }

// The ports are opened first; numbers are reserved for the chips whose port
// opened, and stamped into their images, before any byte is sent.
// The sinks are asked first, before any port is opened: a log that cannot
// take the round's lines refuses the round.
void Rounds::Start(std::function<void(const RoundOutcome&)> ended) {
  for (const auto& sink : m_sinks) sink->CheckRoom(m_options.ports.size());
  m_roundEnded = std::move(ended);
  m_stopped = false;
  m_ended = 0;
  m_notLogged.assign(m_options.ports.size(), false);
  m_holding.assign(m_options.ports.size(), false);
  m_view.RoundStarted(++m_round);
  OpenPorts();
  try {
    m_serials = TakeSerials();
  } catch (...) {
    m_sessions.clear();
    throw;
  }
  StampSerials();
  StartAll();
}

void Rounds::OpenPorts() {
  for (std::size_t port = 0; port < m_options.ports.size(); ++port) {
    m_sessions.push_back(std::make_unique<ChipSession>(m_options.ports[port],
                                                       std::make_unique<MemoryImage>(m_job.image),
                                                       m_view.ChipView(port),
                                                       m_options.trace ? m_view.Trace(port) : nullptr));
    m_sessions.back()->Open();
    m_view.PortOpened(port, m_sessions.back()->OpenError());
  }
}

// A crash from here on skips the round's numbers, never hands them out twice.
std::vector<std::optional<std::uint64_t>> Rounds::TakeSerials() {
  std::vector<std::optional<std::uint64_t>> serials(m_sessions.size());
  if (!m_serial) return serials;
  const auto opened = std::size_t(std::count_if(m_sessions.begin(), m_sessions.end(),
                                                [](const auto& session) { return session->IsOpen(); }));
  if (opened == 0) return serials;
  std::uint64_t next = m_serial->source->Reserve(m_serial->field, opened);
  for (std::size_t port = 0; port < serials.size(); ++port)
    if (m_sessions[port]->IsOpen()) serials[port] = next++;
  return serials;
}

void Rounds::StampSerials() {
  for (std::size_t port = 0; port < m_serials.size(); ++port)
    if (m_serials[port] && !StampSerial(m_serial->field, *m_serials[port], m_sessions[port]->Image()))
      m_sessions[port]->Refuse(text::Compose(text::SerialNotStamped, std::to_string(*m_serials[port])));
}

// Every chip starts before the loop runs; the round ends when the last one
// has ended, however many of them ended while starting. One port keeps the
// loop as it always was: a wake for every byte costs one chip little.
void Rounds::StartAll() {
  if (StopAsked()) m_stopped = true;
  for (std::size_t port = 0; port < m_sessions.size(); ++port) {
    if (m_stopped) {
      Record(port);  // never started: nothing to record but the round's end
      continue;
    }
    if (m_sessions[port]->IsOpen()) m_view.ChipStarted(port, m_serials[port]);
    m_holding[port] = true;
    StopSignals::HoldQuickExit();
    m_sessions[port]->Start(m_job.steps, [this, port] {
      Record(port);
      ChipEnded();
    });
  }
  if (m_stopped) {
    m_ended = m_sessions.size();
    QTimer::singleShot(0, &m_events, [this] { Report(); });
    return;
  }
  if (m_sessions.size() > 1 && m_ended < m_sessions.size())
    m_batching = std::make_unique<WakeBatching>([this] { return FewestBytesMissing(); });
}

// A chip may end inside its session's own call: the round's end is taken
// from the event loop, where the sessions may go.
void Rounds::ChipEnded() {
  if (++m_ended == m_sessions.size()) QTimer::singleShot(0, &m_events, [this] { Report(); });
}

std::optional<std::size_t> Rounds::FewestBytesMissing() const {
  std::optional<std::size_t> fewest;
  for (const auto& session : m_sessions)
    if (const auto missing = session->ReplyBytesMissing()) fewest = std::min(fewest.value_or(*missing), *missing);
  return fewest;
}

void Rounds::Record(std::size_t port) {
  const ChipSession& session = *m_sessions[port];
  const std::optional<std::uint64_t> serial = m_serials[port];
  if (!m_sinks.empty() && session.Ended()) {
    const ChipRecord record = SessionRecord(session, m_options.ports[port], m_job.image, m_job.file, serial);
    for (std::size_t sink = 0; sink < m_sinks.size(); ++sink) {
      if (m_sinks[sink]->Put(record)) continue;
      m_sinkFailed[sink] = true;
      if (sink == 0 && m_options.log) m_notLogged[port] = true;
    }
  }
  m_view.ChipEnded(port, Summary(port));
  if (!m_holding[port]) return;
  m_holding[port] = false;
  StopSignals::ReleaseQuickExit();
}

ChipSummary Rounds::Summary(std::size_t port) const {
  return SessionSummary(*m_sessions[port], m_options.ports[port], m_serials[port], m_notLogged[port]);
}

std::string NotLoggedLine(const ChipSummary& chip) {
  return text::NotLogged + chip.port + (chip.serial ? text::NotLoggedSerial + std::to_string(*chip.serial) : "") +
         ": " + chip.result;
}

void Rounds::Report() {
  m_batching.reset();
  RoundOutcome outcome;
  RoundReport report;
  report.round = m_round;
  for (std::size_t port = 0; port < m_sessions.size(); ++port) {
    const ChipSession& session = *m_sessions[port];
    outcome.allOk = outcome.allOk && session.Succeeded();
    if (session.Interrupted() && !session.StoppedAt().empty())
      m_view.ChipNote(port, text::ChipStoppedDuring + session.StoppedAt());
    report.chips.push_back(Summary(port));
  }
  m_sessions.clear();
  for (std::size_t sink = 0; sink < m_sinks.size(); ++sink)
    if (!m_sinks[sink]->Finish()) m_sinkFailed[sink] = true;
  outcome.interrupted = m_stopped || StopAsked();
  for (std::size_t sink = 0; sink < m_sinks.size(); ++sink) {
    if (!m_sinkFailed[sink]) continue;
    outcome.recordsFailed = true;
    report.problems.push_back(m_sinks[sink]->Problem());
  }
  m_view.RoundEnded(report);
  if (m_database) m_view.DatabaseChanged(Database());
  if (const auto ended = std::exchange(m_roundEnded, nullptr)) ended(outcome);
}

void Rounds::Stop() {
  m_stopped = true;
  for (auto& session : m_sessions) session->Interrupt();
}

bool Rounds::ResultsSetAside() const {
  return std::any_of(m_sinks.begin(), m_sinks.end(), [](const auto& sink) { return sink->SetAside(); });
}

std::string Rounds::ReopenDatabase() { return m_database ? m_database->Reopen() : std::string(); }

bool Rounds::StopAsked() const { return m_stopped || (m_stopProbe && m_stopProbe()); }

DatabaseStatus Rounds::Database() const {
  DatabaseStatus status;
  if (!m_database) return status;
  status.used = true;
  status.connected = !m_database->Lost();
  status.spooled = SpooledRows(*m_database);
  return status;
}

}  // namespace yelk::production
