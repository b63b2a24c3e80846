// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shift of sockets that run on their own (--auto): every port is a socket
// (ProductionSocket) that starts the chip put into it as soon as the chip
// answers, while the other sockets go on with theirs. A chip takes its
// number when it starts and its log line and database row when it ends;
// the numbers and the database are worked on a thread of their own
// (ShiftDesk), so that a database away holds up no running chip. The shift
// ends when it takes no more chips (StopTaking, Stop) and its last chip has
// ended and been recorded. Beside the rounds (production_run.h), with the
// same sessions, numbering, log and database.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "production/database/database_seam.h"
#include "production/production_run.h"
#include "production/run_options.h"
#include "production/shift_desk.h"
#include "production/socket_view.h"

namespace yelk::production {

class ChipLog;
class ProductionSocket;
class WakeBatching;

// How a shift ended.
struct ShiftOutcome {
  std::size_t ok = 0;
  std::size_t failed = 0;
  bool interrupted = false;    // Stop: running chips were stopped
  bool recordsFailed = false;  // a result could not be recorded where asked
  bool setAside = false;       // rows the database refused were set aside
  // Why the shift stopped taking chips before it was asked to (no number to
  // be had, said as a notice too); the chips that were running ended first.
  std::exception_ptr refused;
  std::string refusedWhy;  // its text, as the notice said it
  // The ports whose last chip was not seen taken out: the next shift on
  // them starts no chip until the socket is seen empty.
  std::vector<std::string> chipsLeftIn;
};

class SocketShift {
 public:
  // As Rounds: checks the numbers, opens the log and reaches the database
  // (ProductionFloor) before any port is opened, and throws UsageError,
  // FileError or DatabaseError. The thread that makes the
  // shift runs it; it needs an event loop. `stopProbe` is asked from any
  // thread: a stop also ends a wait for the database.
  SocketShift(ProductionOptions options, ChipJob job, SocketView& view, std::function<bool()> stopProbe = {},
              DatabaseSeam databaseSeam = {});
  // A shift cut short here is stopped, and its results recorded.
  ~SocketShift();
  SocketShift(const SocketShift&) = delete;
  SocketShift& operator=(const SocketShift&) = delete;

  // Every socket goes live. `ended` is called once, from the event loop.
  // A port in `chipsLeftIn` (the last shift's outcome) holds a chip that
  // ran: it waits for the chip to be taken out. Throws FileError, touching
  // no port, for a log without room.
  void Start(std::function<void(const ShiftOutcome&)> ended, const std::vector<std::string>& chipsLeftIn = {});
  // No new chips: the running ones finish, then the shift ends.
  void StopTaking();
  // Running chips are stopped through the engine's abort and recorded.
  void Stop();
  bool Running() const { return bool(m_ended); }
  DatabaseStatus Database() const { return m_database; }

 private:
  ShiftDesk::Listener DeskListener();
  void MakeSockets();
  void ChipArrived(ProductionSocket& socket);
  void WaitsLong(std::size_t port);
  void ChipEnded(ProductionSocket& socket);
  void Refused(std::size_t port, std::exception_ptr error);
  void CheckEnd();
  void Report();
  bool StopAsked() const;
  void Tell(NoticeKind kind, const std::string& line);

  ProductionOptions m_options;
  ChipJob m_job;
  SocketView& m_view;
  std::function<bool()> m_stopProbe;
  QObject m_events;  // notices from other threads reach the view through it
  std::atomic<bool> m_stopping{false};
  std::unique_ptr<ChipLog> m_log;
  std::unique_ptr<ShiftDesk> m_desk;
  std::vector<std::unique_ptr<ProductionSocket>> m_sockets;
  std::vector<std::uint64_t> m_arrivals;  // chips that asked for a number, by socket
  std::unique_ptr<WakeBatching> m_batching;
  std::function<void(const ShiftOutcome&)> m_ended;
  DatabaseStatus m_database;
  ShiftReport m_report;
  ShiftOutcome m_outcome;
  bool m_taking = false;
  bool m_finishing = false;
  bool m_logFailed = false;
};

}  // namespace yelk::production
