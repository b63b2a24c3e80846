// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_thread.h"

#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "common/texts.h"
#include "link/stop_signals.h"
#include "production/database/database_deadlines.h"

namespace yelk::production {

using Clock = std::chrono::steady_clock;

struct DatabaseJob {
  std::string what;
  std::chrono::milliseconds deadline;
  std::function<void(std::unique_ptr<FloorDatabase>&)> work;
  std::shared_ptr<DatabaseWorker> worker;
  bool done = false;
  Clock::time_point startedAt;
  std::exception_ptr error;
};

// What the thread and its waiters share; it outlives a thread left behind.
struct DatabaseWorker {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<DatabaseJob>> queue;
  std::shared_ptr<DatabaseJob> running;
  std::function<void(const std::string&)> beforeJob;
  DatabaseTrace trace;
  bool closing = false;
  bool abandoned = false;
  bool finished = false;
};

namespace {

// Counts for the whole process: Abandon adds one, and the thread takes it off again if its call
// returns after all.
std::atomic<int> leftBehind{0};

// Qt SQL's warnings ("Unable to free statement: ...") come from the database
// thread; the operator sees the one line the station makes of a failure,
// --trace shows them all. Each database thread has its own trace: nothing of
// the process is set by one.
thread_local bool onDatabaseThread = false;
thread_local DatabaseTrace threadTrace;
QtMessageHandler previousHandler = nullptr;

void QuietDatabaseMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!onDatabaseThread) {
    if (previousHandler) previousHandler(type, context, message);
    return;
  }
  if (threadTrace) threadTrace("db: " + message.toStdString());
}

// Installed once only: a second install would return this handler as its own predecessor, and a
// message from any other thread would then recurse without end.
void InstallQuietHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] { previousHandler = qInstallMessageHandler(QuietDatabaseMessages); });
}

void RunJobs(std::shared_ptr<DatabaseWorker> worker) {
  onDatabaseThread = true;
  threadTrace = worker->trace;
  std::unique_ptr<FloorDatabase> database;
  for (;;) {
    std::shared_ptr<DatabaseJob> job;
    {
      std::unique_lock lock(worker->mutex);
      worker->changed.wait(lock, [&] { return worker->closing || !worker->queue.empty(); });
      if (worker->closing) break;
      job = worker->queue.front();
      worker->queue.pop_front();
      job->startedAt = Clock::now();
      worker->running = job;
    }
    try {
      if (worker->beforeJob) worker->beforeJob(job->what);
      job->work(database);
    } catch (...) {
      job->error = std::current_exception();
    }
    {
      std::lock_guard lock(worker->mutex);
      job->done = true;
      worker->running.reset();
    }
    worker->changed.notify_all();
  }
  database.reset();  // the connection is closed by the thread that opened it
  bool abandoned = false;
  {
    std::lock_guard lock(worker->mutex);
    worker->finished = true;
    abandoned = worker->abandoned;
    // Jobs that never ran hold the worker, as it holds them: let them go.
    worker->queue.clear();
  }
  worker->changed.notify_all();
  if (abandoned) --leftBehind;
}

// Rounds to the nearest second: 1499 ms gives "1 s", 1500 ms gives "2 s".
std::string Seconds(std::chrono::milliseconds time) { return std::to_string((time.count() + 500) / 1000) + " s"; }

// How often a waiter looks at the job, the clock and the stop probe.
constexpr std::chrono::milliseconds PollInterval{50};

}  // namespace

DatabaseThread::DatabaseThread(DatabaseTarget target, DatabaseTrace trace, Notice notice, std::function<bool()> stopAsked,
                               DatabaseSeam seam, DatabaseAccess access)
    : m_target(std::move(target)),
      m_trace(std::move(trace)),
      m_notice(std::move(notice)),
      m_stopAsked(std::move(stopAsked)),
      m_seam(std::move(seam)),
      m_access(access) {
  InstallQuietHandler();
  Start();
  try {
    Connect();
  } catch (...) {
    Close();
    throw;
  }
}

DatabaseThread::~DatabaseThread() { Close(); }

void DatabaseThread::Start() {
  m_worker = std::make_shared<DatabaseWorker>();
  m_worker->trace = m_trace;
  m_worker->beforeJob = m_seam.beforeJob;
  m_thread = std::thread(RunJobs, m_worker);
  m_lost = false;
  m_lostReason.clear();
}

// A thread that is idle ends at once; one still in a call gets a moment,
// then is left behind.
void DatabaseThread::Close() { EndThread(Scaled(deadline::AfterStop)); }

void DatabaseThread::DeclareLost(const std::string& what) {
  m_lost = true;
  m_lostReason = text::DbNoAnswer + what;
  EndThread(Clock::duration::zero());
}

void DatabaseThread::EndThread(Clock::duration grace) {
  std::unique_lock lock(m_worker->mutex);
  if (m_worker->abandoned) return;
  m_worker->closing = true;
  m_worker->changed.notify_all();
  const bool finished = m_worker->changed.wait_for(lock, grace, [&] { return m_worker->finished; });
  if (!finished) {
    m_worker->abandoned = true;
    ++leftBehind;
  }
  lock.unlock();
  // A thread that ended is joined, so that its thread-local state (the TLS
  // library's, through libpq) is gone before the program is; one still in a
  // call is let go.
  if (!m_thread.joinable()) return;
  if (finished)
    m_thread.join();
  else
    m_thread.detach();
}

// The connection is made on the thread, like everything else; the
// identity is read with it.
void DatabaseThread::Connect() {
  auto identity = std::make_shared<std::string>();
  m_connected = false;
  Await(Enqueue(text::DbConnecting, deadline::Connect,
                [identity, target = m_target, trace = m_trace,
                 access = m_access](std::unique_ptr<FloorDatabase>& database) {
                  database.reset();
                  database = std::make_unique<FloorDatabase>(target, trace, access);
                  *identity = database->Identity();
                }));
  m_identity = *identity;
  m_connected = true;
}

std::shared_ptr<DatabaseJob> DatabaseThread::Post(std::string what, std::chrono::milliseconds deadline, Work work) {
  const std::string failure = Failure(text::DbNotConnected);
  return Enqueue(std::move(what), deadline,
                 [work = std::move(work), failure](std::unique_ptr<FloorDatabase>& database) {
                   if (!database) throw DatabaseError(failure);
                   work(*database);
                 });
}

std::shared_ptr<DatabaseJob> DatabaseThread::Enqueue(std::string what, std::chrono::milliseconds deadline, Job work) {
  if (m_seam.handedOver) m_seam.handedOver(what);
  auto job = std::make_shared<DatabaseJob>();
  job->what = std::move(what);
  job->deadline = deadline;
  job->worker = m_worker;
  job->work = std::move(work);
  {
    std::lock_guard lock(m_worker->mutex);
    if (m_worker->abandoned || m_worker->closing) return job;  // never runs: Wait says Lost
    m_worker->queue.push_back(job);
  }
  m_worker->changed.notify_all();
  return job;
}

DatabaseWait DatabaseThread::Wait(const std::shared_ptr<DatabaseJob>& job) {
  DatabaseWorker& worker = *job->worker;
  const auto began = Clock::now();
  std::optional<Clock::time_point> stopLimit;
  bool told = false;
  std::unique_lock lock(worker.mutex);
  for (;;) {
    if (job->done) return DatabaseWait::Done;
    if (worker.abandoned || worker.closing) return DatabaseWait::Lost;
    const auto now = Clock::now();
    const std::shared_ptr<DatabaseJob> running = worker.running;
    if (running && now > running->startedAt + Scaled(running->deadline)) {
      const std::string what = running->what + ", " + Seconds(running->deadline);
      lock.unlock();
      DeclareLost(what);
      return DatabaseWait::Lost;
    }
    if (StopSignals::Requested() || (m_stopAsked && m_stopAsked())) {
      if (!stopLimit) stopLimit = now + Scaled(deadline::AfterStop);
      if (now > *stopLimit) return DatabaseWait::Stopped;
    }
    if (!told && running && now - began > Scaled(deadline::Patience)) {
      told = true;
      lock.unlock();
      if (m_notice) m_notice(text::DbWaiting + running->what + ")");
      lock.lock();
      continue;
    }
    worker.changed.wait_for(lock, Scaled(PollInterval));
  }
}

void DatabaseThread::Rethrow(const DatabaseJob& job) {
  if (job.error) std::rethrow_exception(job.error);
}

void DatabaseThread::Call(std::string what, std::chrono::milliseconds deadline, Work work) {
  Await(Post(std::move(what), deadline, std::move(work)));
}

void DatabaseThread::Await(const std::shared_ptr<DatabaseJob>& job) {
  switch (Wait(job)) {
    case DatabaseWait::Done: return Rethrow(*job);
    case DatabaseWait::Lost: throw DatabaseError(Failure(m_lostReason.empty() ? text::DbNotConnected : m_lostReason));
    case DatabaseWait::Stopped: throw DatabaseWaitStopped(Failure(text::DbStoppedWaiting + job->what));
  }
}

DatabaseThread::Clock::duration DatabaseThread::Scaled(std::chrono::milliseconds time) const {
  return std::chrono::duration_cast<Clock::duration>(time) / std::max(m_seam.speed, 1u);
}

std::string DatabaseThread::Reopen() {
  try {
    // A connect that failed (libpq's own time-out ends it before the
    // thread's deadline) left the thread without a connection: a new one is
    // made, as for a thread left behind.
    if (m_lost || !m_connected) {
      if (m_lost) {
        Close();
        Start();
      }
      Connect();
      return {};
    }
    Call(text::DbChecking, deadline::Row, [](FloorDatabase& database) { database.EnsureConnected(); });
  } catch (const DatabaseError& error) {
    return error.what();
  }
  return {};
}

std::string DatabaseThread::Failure(const std::string& reason) const {
  return std::string(text::DbUnavailable) + " (" + m_target.shown + ": " + reason + ")";
}

void DatabaseThread::Trace(const std::string& line) const {
  if (m_trace) m_trace("db: " + line);
}

bool DatabaseThread::LeftBehind() { return leftBehind > 0; }

// _exit runs no static destructors or exit handlers and flushes no buffers, so the streams are
// flushed by hand first.
void DatabaseThread::QuickExit(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace yelk::production
