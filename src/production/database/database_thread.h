// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stations' database worked from a thread of its own: the chips' event
// loop hands it jobs and never waits for them, and whoever waits for a job
// (the start of a run, a round's numbers, the end of a round) waits with a
// deadline. A thread that keeps the database's connection (Qt SQL ties a
// connection to the thread that opened it) was chosen over a helper process:
// the rows and numbers stay plain objects in one program, and a blocked call
// costs only the thread.
//
// A call into libpq that a frozen server never answers cannot be interrupted;
// past its deadline the thread is left behind: it is never waited for again,
// a new thread opens a new connection when one is needed, and the program
// leaves without joining it (LeftBehind).
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "production/database/database_seam.h"
#include "production/database/floor_database.h"

namespace yelk::production {

struct DatabaseWorker;
struct DatabaseJob;

// How a wait for the database ended.
enum class DatabaseWait {
  Done,     // the job ran (it may have failed: its error is in the job)
  Lost,     // past the deadline: the database counts as lost
  Stopped,  // a stop signal came
};

class DatabaseThread {
 public:
  using Notice = std::function<void(const std::string&)>;
  using Work = std::function<void(FloorDatabase&)>;

  // Starts the thread, which connects and checks the tables; `notice` gets
  // the lines the operator should see (what the station waits for), `trace`
  // the --trace lines of the thread and its connections (none: nothing). Throws
  // DatabaseError when that fails or passes its deadline. A wait ends as
  // stopped when a stop signal came or `stopAsked` says so (the window's
  // Przerwij). `seam` is for the tests. The report opens the database
  // ReadOnly.
  DatabaseThread(DatabaseTarget target, DatabaseTrace trace, Notice notice, std::function<bool()> stopAsked = {},
                 DatabaseSeam seam = {}, DatabaseAccess access = DatabaseAccess::Write);
  // Ends the thread, or leaves it behind when it is stuck in a call.
  ~DatabaseThread();
  DatabaseThread(const DatabaseThread&) = delete;
  DatabaseThread& operator=(const DatabaseThread&) = delete;

  // Hands `work` to the thread; `what` names it for the operator ("reserving
  // numbers"); `deadline` counts from when the thread starts it. Work that
  // is handed over after the database was lost never runs.
  std::shared_ptr<DatabaseJob> Post(std::string what, std::chrono::milliseconds deadline, Work work);
  // Waits for the job, saying after a second what it waits for. A job past
  // its deadline makes the database lost.
  DatabaseWait Wait(const std::shared_ptr<DatabaseJob>& job);
  // The job's error, rethrown; nothing when it succeeded.
  static void Rethrow(const DatabaseJob& job);
  // Post, Wait and Rethrow: a DatabaseError when the database was lost
  // (the deadline) or a stop was asked for.
  void Call(std::string what, std::chrono::milliseconds deadline, Work work);

  // Between rounds: checks that the database answers, opening a connection
  // again (on a new thread when the old one is stuck). Empty when it does,
  // else why not.
  std::string Reopen();
  bool Lost() const { return m_lost; }
  // Why the database counts as lost.
  const std::string& LostReason() const { return m_lostReason; }

  const DatabaseTarget& Target() const { return m_target; }
  // What names the database whatever the spelling of its target: read from
  // the server (or the file) when it was reached.
  const std::string& Identity() const { return m_identity; }
  // "yelkisp-cli: the database cannot be used (TARGET: REASON)".
  std::string Failure(const std::string& reason) const;
  void Trace(const std::string& line) const;

  // True when a thread was left behind in a call: the program must then
  // leave without the usual clean-up, which would wait for it (QuickExit).
  static bool LeftBehind();
  // Flushes the standard streams and ends the process at once.
  [[noreturn]] static void QuickExit(int status);

 private:
  using Clock = std::chrono::steady_clock;
  using Job = std::function<void(std::unique_ptr<FloorDatabase>&)>;

  void Start();
  void Connect();
  std::shared_ptr<DatabaseJob> Enqueue(std::string what, std::chrono::milliseconds deadline, Job work);
  void Await(const std::shared_ptr<DatabaseJob>& job);
  // Ends the thread, giving a call it is in a moment to return.
  void Close();
  // `what` passed its deadline: the database counts as lost and the thread,
  // stuck in that call, is left behind at once.
  void DeclareLost(const std::string& what);
  // Tells the thread to end and waits `grace` for it; a thread still in a
  // call after that is left behind.
  void EndThread(Clock::duration grace);
  Clock::duration Scaled(std::chrono::milliseconds time) const;

  DatabaseTarget m_target;
  DatabaseTrace m_trace;
  Notice m_notice;
  std::function<bool()> m_stopAsked;
  DatabaseSeam m_seam;
  DatabaseAccess m_access;
  std::shared_ptr<DatabaseWorker> m_worker;
  std::thread m_thread;
  std::string m_identity;
  bool m_lost = false;
  bool m_connected = false;  // the thread holds a connection that was made
  std::string m_lostReason;
};

}  // namespace yelk::production
