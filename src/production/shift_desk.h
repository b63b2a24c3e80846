// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers and the database of a shift of sockets, worked on a thread of
// their own: a reservation that waits for another process's lock or for a
// database that went away, a result row that waits for its deadline, and
// the attempts to reach the database again never hold up the chips' event
// loop. Everything that reaches the database is made before the shift (on
// the shift's thread, where a failure refuses the shift) and used only here
// afterwards. The answers come back to the shift's thread through its loop.
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "production/chip_log.h"
#include "production/round_view.h"
#include "production/run_options.h"

namespace yelk::production {

class DatabaseResults;
class DatabaseThread;

class ShiftDesk {
 public:
  // How often a database that went away is tried again.
  static constexpr int RetryMs = 1000;

  struct Parts {
    std::optional<SerialPlan> serial;
    std::unique_ptr<DatabaseThread> database;
    std::unique_ptr<DatabaseResults> results;
  };
  // Called on the shift's thread.
  struct Listener {
    std::function<void(std::size_t port, std::uint64_t serial)> numbered;
    // The number waits for the database: `reason` says why; asked again.
    std::function<void(std::size_t port, const std::string& reason)> waiting;
    // No number can be had (none left in the field, a serial file gone bad).
    std::function<void(std::size_t port, std::exception_ptr error)> refused;
    // A stop cut the reservation's wait short, or the shift stopped taking
    // chips while it waited for the database: no number.
    std::function<void(std::size_t port)> dropped;
    std::function<void(const DatabaseStatus& status)> database;
    // After Finish: every row handed over is stored, spooled or set aside.
    std::function<void()> finished;
  };

  // The thread that makes the desk must run an event loop.
  ShiftDesk(Parts parts, Listener listener);
  // Stores or spools the rows still handed over, then ends the thread.
  ~ShiftDesk();
  ShiftDesk(const ShiftDesk&) = delete;
  ShiftDesk& operator=(const ShiftDesk&) = delete;

  bool HandsOutNumbers() const { return m_handsOut; }
  const std::optional<SerialField>& Field() const { return m_field; }
  // A number for the chip in `port`, reserved one at a time in the order
  // asked, so that numbers go to chips in the order they start.
  void Reserve(std::size_t port);
  // The shift stops: reservations not yet made are not made; their ports.
  // One on its way that fails is not tried again: its port is `dropped`.
  std::vector<std::size_t> DropReservations();
  // The chip's row for the database (the log is the shift's own).
  void Record(ChipRecord record);
  // `finished` once every row handed over so far has been dealt with.
  void Finish();

  // After `finished`: rows not stored where asked (spooled), rows set aside.
  bool RecordsFailed() const;
  bool SetAside() const;
  std::string Problem() const;

 private:
  struct Task {
    enum Kind { Reserve, Record, Finish } kind;
    std::size_t port = 0;
    std::optional<ChipRecord> record;
  };

  void Run();
  void Carry(Task& task);
  void TakeNumber(std::size_t port);
  void Store(const ChipRecord& record);
  bool Revive();
  void TellDatabase();
  void SetFailed(bool failed);
  void Finished();
  std::uint64_t Drops() const;
  template <typename F>
  void Post(F answer);

  Parts m_parts;
  Listener m_listener;
  bool m_handsOut = false;
  std::optional<SerialField> m_field;
  QObject m_context;  // lives on the shift's thread: the answers go through it

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Task> m_tasks;
  std::deque<std::size_t> m_retry;  // reservations waiting for the database
  std::uint64_t m_drops = 0;        // times the reservations were dropped
  bool m_closing = false;
  bool m_connected = true;   // the last thing asked of the database was done
  bool m_recordsFailed = false;
  bool m_setAside = false;     // as the last Finish found them
  std::string m_problem;
  std::thread m_thread;
};

}  // namespace yelk::production
