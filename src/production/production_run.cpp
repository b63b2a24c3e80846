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
#include "production/production_socket.h"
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
  MakeSockets();
}

// The sockets go before the sinks and the database they record into. A
// round cut short here (the station's window closed during it) is stopped,
// and its rows are stored or spooled before the database's thread goes,
// which would drop the ones still queued.
Rounds::~Rounds() {
  if (m_running) {
    Stop();
    for (const auto& sink : m_sinks) sink->Finish();
  }
  m_batching.reset();
  m_sockets.clear();
}

// The round's sockets are never live: each takes its chip at Start, and a
// stop signal is held off from a chip's start until its record is written.
void Rounds::MakeSockets() {
  ProductionSocket::Shift shift;
  shift.takesChips = [] { return false; };
  shift.chipArrived = [this](ProductionSocket& socket) {
    m_view.PortOpened(socket.Index(), socket.Session().OpenError());
  };
  shift.chipStarting = [] { StopSignals::HoldQuickExit(); };
  shift.chipEnded = [this](ProductionSocket& socket) { ChipEnded(socket); };
  shift.settled = [this] { Settled(); };
  for (std::size_t port = 0; port < m_options.ports.size(); ++port) {
    m_sockets.push_back(std::make_unique<ProductionSocket>(port, m_options.ports[port], m_view, shift, m_options.trace));
    m_sockets.back()->Load(m_job.image, m_job.steps);
  }
}

void Rounds::SetImage(const MemoryImage& image) {
  m_job.image = image;
  for (const auto& socket : m_sockets) socket->Load(m_job.image, m_job.steps);
}

// The ports are opened first; numbers are reserved for the chips whose port
// opened, and stamped into their images, before any byte is sent.
// The sinks are asked first, before any port is opened: a log that cannot
// take the round's lines refuses the round.
void Rounds::Start(std::function<void(const RoundOutcome&)> ended) {
  for (const auto& sink : m_sinks) sink->CheckRoom(m_options.ports.size());
  m_roundEnded = std::move(ended);
  m_running = true;
  m_stopped = false;
  m_reportDue = false;
  m_ended = 0;
  m_chips.assign(m_sockets.size(), {});
  m_notes.assign(m_sockets.size(), {});
  m_view.RoundStarted(++m_round);
  for (const auto& socket : m_sockets) socket->TakeChip();
  try {
    m_serials = TakeSerials();
  } catch (...) {
    m_running = false;
    m_roundEnded = nullptr;
    for (const auto& socket : m_sockets) socket->Stop();  // nothing was sent: their ports close
    throw;
  }
  StartAll();
}

// A crash from here on skips the round's numbers, never hands them out twice.
std::vector<std::optional<std::uint64_t>> Rounds::TakeSerials() {
  std::vector<std::optional<std::uint64_t>> serials(m_sockets.size());
  if (!m_serial) return serials;
  const auto opened = std::size_t(std::count_if(m_sockets.begin(), m_sockets.end(),
                                                [](const auto& socket) { return socket->Session().IsOpen(); }));
  if (opened == 0) return serials;
  std::uint64_t next = m_serial->source->Reserve(m_serial->field, opened);
  for (std::size_t port = 0; port < serials.size(); ++port)
    if (m_sockets[port]->Session().IsOpen()) serials[port] = next++;
  return serials;
}

// Every chip starts before the loop runs; the round ends when the last
// socket has settled, however many chips ended while starting. One port
// keeps the loop as it always was: a wake for every byte costs one chip
// little.
void Rounds::StartAll() {
  if (StopAsked()) return SkipAll();
  const std::optional<SerialField> field = m_serial ? std::optional(m_serial->field) : std::nullopt;
  for (std::size_t port = 0; port < m_sockets.size(); ++port) m_sockets[port]->Numbered(m_serials[port], field);
  if (m_sockets.size() > 1 && m_ended < m_sockets.size())
    m_batching = std::make_unique<WakeBatching>([this] { return FewestBytesMissing(m_sockets); });
}

// A stop that came while the numbers were reserved: no chip starts, nothing
// is recorded but the round's end, the numbers are skipped.
void Rounds::SkipAll() {
  m_stopped = true;
  for (std::size_t port = 0; port < m_sockets.size(); ++port) {
    Record(port);
    m_sockets[port]->Stop();
  }
}

void Rounds::ChipEnded(ProductionSocket& socket) {
  Record(socket.Index());
  StopSignals::ReleaseQuickExit();
  ++m_ended;
}

// The log comes first: a chip's line is on the disk before its row is tried.
void Rounds::Record(std::size_t port) {
  const ChipSession& session = m_sockets[port]->Session();
  const std::optional<std::uint64_t> serial = m_serials[port];
  bool notLogged = false;
  if (!m_sinks.empty() && session.Ended()) {
    const ChipRecord record = SessionRecord(session, m_options.ports[port], m_job.image, m_job.file, serial);
    for (std::size_t sink = 0; sink < m_sinks.size(); ++sink) {
      if (m_sinks[sink]->Put(record)) continue;
      m_sinkFailed[sink] = true;
      if (sink == 0 && m_options.log) notLogged = true;
    }
  }
  m_chips[port] = SessionSummary(session, m_options.ports[port], serial, notLogged);
  if (session.Interrupted() && !session.StoppedAt().empty())
    m_notes[port] = text::ChipStoppedDuring + session.StoppedAt();
  m_view.ChipEnded(port, m_chips[port]);
}

// The round ends once every socket has let go of its chip, so that the next
// round's chips never meet this one's sessions. Its end is taken from the
// event loop: a chip may end, or be skipped, inside Start.
void Rounds::Settled() {
  if (!m_running || m_reportDue) return;
  if (std::any_of(m_sockets.begin(), m_sockets.end(), [](const auto& socket) { return socket->Busy(); })) return;
  m_reportDue = true;
  QTimer::singleShot(0, &m_events, [this] { Report(); });
}

std::string NotLoggedLine(const ChipSummary& chip) {
  return text::NotLogged + chip.port + (chip.serial ? text::NotLoggedSerial + std::to_string(*chip.serial) : "") +
         ": " + chip.result;
}

void Rounds::Report() {
  m_batching.reset();
  RoundOutcome outcome;
  RoundReport report{m_round, m_chips, {}};
  for (std::size_t port = 0; port < m_chips.size(); ++port) {
    outcome.allOk = outcome.allOk && m_chips[port].ok;
    if (!m_notes[port].empty()) m_view.ChipNote(port, m_notes[port]);
  }
  m_running = false;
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
  for (const auto& socket : m_sockets) socket->Stop();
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
