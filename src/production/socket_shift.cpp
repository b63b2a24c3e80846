// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/socket_shift.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "common/texts.h"
#include "link/stop_signals.h"
#include "production/chip_log.h"
#include "production/chip_session.h"
#include "production/database/database_deadlines.h"
#include "production/port_identity.h"
#include "production/production_floor.h"
#include "production/production_socket.h"
#include "production/session_record.h"
#include "production/shift_desk.h"
#include "production/wake_batching.h"

namespace yelk::production {

namespace {

std::string WhatOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return text::UnexpectedError;
  }
}

}  // namespace

// Everything the chips' records need is reached before any port is opened;
// the log comes first, as in rounds.
SocketShift::SocketShift(ProductionOptions options, ChipJob job, SocketView& view, std::function<bool()> stopProbe,
                         DatabaseSeam databaseSeam)
    : m_options(std::move(options)), m_job(std::move(job)), m_view(view), m_stopProbe(std::move(stopProbe)) {
  RefuseSharedDevice(m_options.ports);
  const auto notice = [this](NoticeKind kind, const std::string& line) { Tell(kind, line); };
  const auto stopAsked = [this] { return StopAsked(); };
  const FloorHooks hooks{notice, stopAsked, stopAsked, m_options.trace ? m_view.DatabaseTrace() : nullptr};
  ProductionFloor floor = ReachFloor(m_options, m_job.image, hooks, std::move(databaseSeam));
  m_log = std::move(floor.log);
  if (floor.database) m_database = {true, true, 0};
  ShiftDesk::Parts parts{std::move(floor.serial), std::move(floor.database), std::move(floor.results)};
  m_desk = std::make_unique<ShiftDesk>(std::move(parts), DeskListener());
  MakeSockets();
}

// The desk's answers, on this thread: a number starts its socket's chip.
ShiftDesk::Listener SocketShift::DeskListener() {
  ShiftDesk::Listener listener;
  listener.numbered = [this](std::size_t port, std::uint64_t serial) {
    m_sockets[port]->Numbered(serial, m_desk->Field());
  };
  listener.waiting = [this](std::size_t port, const std::string& reason) { m_sockets[port]->WaitsForDatabase(reason); };
  listener.refused = [this](std::size_t port, std::exception_ptr error) { Refused(port, std::move(error)); };
  listener.dropped = [this](std::size_t port) { m_sockets[port]->Stop(); };
  listener.database = [this](const DatabaseStatus& status) {
    m_database = status;
    m_view.DatabaseChanged(status);
  };
  listener.finished = [this] { Report(); };
  return listener;
}

// The sockets go before the desk: their chips' records are handed to it as
// they are stopped, and it stores or spools them before its thread ends.
SocketShift::~SocketShift() {
  if (Running()) Stop();
  m_batching.reset();
  m_sockets.clear();
  m_desk.reset();
}

void SocketShift::MakeSockets() {
  ProductionSocket::Shift shift;
  shift.takesChips = [this] { return m_taking && !StopAsked(); };
  shift.chipArrived = [this](ProductionSocket& socket) { ChipArrived(socket); };
  shift.chipStarting = [] { StopSignals::HoldQuickExit(); };
  shift.chipEnded = [this](ProductionSocket& socket) { ChipEnded(socket); };
  shift.settled = [this] { CheckEnd(); };
  shift.stateChanged = [this](ProductionSocket& socket, SocketState state, const std::string& detail) {
    m_view.SocketChanged(socket.Index(), state, detail);
  };
  m_arrivals.assign(m_options.ports.size(), 0);
  for (std::size_t port = 0; port < m_options.ports.size(); ++port)
    m_sockets.push_back(std::make_unique<ProductionSocket>(port, m_options.ports[port], m_view, shift, m_options.trace));
}

// A log that cannot take a line for every socket refuses the shift before
// any port is opened.
void SocketShift::Start(std::function<void(const ShiftOutcome&)> ended, const std::vector<std::string>& chipsLeftIn) {
  if (m_log) m_log->CheckRoom(m_sockets.size());
  m_ended = std::move(ended);
  m_taking = true;
  for (const auto& socket : m_sockets) {
    const bool leftIn = std::find(chipsLeftIn.begin(), chipsLeftIn.end(), socket->Port()) != chipsLeftIn.end();
    socket->GoLive(m_job.image, m_job.steps, leftIn);
  }
  if (m_sockets.size() > 1) m_batching = std::make_unique<WakeBatching>([this] { return FewestBytesMissing(m_sockets); });
  if (StopAsked()) Stop();
}

// A chip whose port did not open gets no number, as in a round; a log that
// cannot take its line keeps it from starting, and ends the shift.
void SocketShift::ChipArrived(ProductionSocket& socket) {
  try {
    if (m_log) m_log->CheckRoom(1);
  } catch (const FileError&) {
    return Refused(socket.Index(), std::current_exception());
  }
  if (!m_desk->HandsOutNumbers() || !socket.Session().IsOpen()) return socket.Numbered(std::nullopt, std::nullopt);
  m_desk->Reserve(socket.Index());
  if (m_options.db) WaitsLong(socket.Index());
}

// The desk takes one task at a time: a number asked for while a frozen
// database holds up a result row waits behind it, and says nothing until
// the row's deadline. The socket says what it waits for after a moment.
void SocketShift::WaitsLong(std::size_t port) {
  const std::uint64_t arrival = ++m_arrivals[port];
  QTimer::singleShot(deadline::Patience, &m_events, [this, port, arrival] {
    if (m_arrivals[port] == arrival) m_sockets[port]->WaitsForDatabase({});
  });
}

// The chip held a quick exit off from its start until its record is written.
void SocketShift::ChipEnded(ProductionSocket& socket) {
  const ChipSession& session = socket.Session();
  bool notLogged = false;
  if (m_log || m_options.db) {
    ChipRecord record = SessionRecord(session, socket.Port(), m_job.image, m_job.file, socket.Serial());
    notLogged = m_log && !m_log->Put(record);
    m_logFailed = m_logFailed || notLogged;
    m_desk->Record(std::move(record));
  }
  StopSignals::ReleaseQuickExit();
  const ChipSummary chip = SessionSummary(session, socket.Port(), socket.Serial(), notLogged);
  ++(chip.ok ? m_outcome.ok : m_outcome.failed);
  m_report.chips.push_back(chip);
  m_view.ChipEnded(socket.Index(), chip);
  if (session.Interrupted() && !session.StoppedAt().empty())
    m_view.ChipNote(socket.Index(), text::ChipStoppedDuring + session.StoppedAt());
}

// No number to be had: the chip waiting for it does not start, and the shift
// takes no more chips.
void SocketShift::Refused(std::size_t port, std::exception_ptr error) {
  if (!m_outcome.refused) {
    m_outcome.refused = error;
    m_outcome.refusedWhy = WhatOf(error);
    Tell(NoticeKind::Note, m_outcome.refusedWhy);
  }
  m_sockets[port]->Stop();
  StopTaking();
}

void SocketShift::StopTaking() {
  if (!m_taking) return CheckEnd();
  m_taking = false;
  for (const std::size_t port : m_desk->DropReservations()) m_sockets[port]->Stop();
  for (const auto& socket : m_sockets) socket->Close();
  CheckEnd();
}

void SocketShift::Stop() {
  m_stopping = true;
  m_taking = false;
  for (const std::size_t port : m_desk->DropReservations()) m_sockets[port]->Stop();
  for (const auto& socket : m_sockets) socket->Stop();
  CheckEnd();
}

// The shift ends once it takes no chips and none is running or waiting for
// its number; its last rows are stored (or spooled) first.
void SocketShift::CheckEnd() {
  if (m_taking || m_finishing || !m_ended) return;
  if (std::any_of(m_sockets.begin(), m_sockets.end(), [](const auto& socket) { return socket->Busy(); })) return;
  m_finishing = true;
  m_batching.reset();
  m_desk->Finish();
}

void SocketShift::Report() {
  m_outcome.interrupted = m_stopping;
  m_outcome.recordsFailed = m_logFailed || m_desk->RecordsFailed();
  m_outcome.setAside = m_desk->SetAside();
  if (m_logFailed) m_report.problems.push_back(m_log->Problem());
  if (const std::string problem = m_desk->Problem(); !problem.empty()) m_report.problems.push_back(problem);
  for (const auto& socket : m_sockets)
    if (socket->ChipLeftIn()) m_outcome.chipsLeftIn.push_back(socket->Port());
  m_view.ShiftEnded(m_report);
  if (const auto ended = std::exchange(m_ended, nullptr)) ended(m_outcome);
}

bool SocketShift::StopAsked() const { return m_stopping || (m_stopProbe && m_stopProbe()); }

// From another thread (the database's, the desk's) through the loop.
void SocketShift::Tell(NoticeKind kind, const std::string& line) {
  if (QThread::currentThread() == m_events.thread()) return m_view.Notice(kind, line);
  QMetaObject::invokeMethod(&m_events, [this, kind, line] { m_view.Notice(kind, line); }, Qt::QueuedConnection);
}

}  // namespace yelk::production
