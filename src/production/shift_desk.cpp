// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/shift_desk.h"

#include <QFile>
#include <QMetaObject>
#include <algorithm>
#include <chrono>

#include "production/database/database_results.h"
#include "production/database/database_thread.h"
#include "production/production_errors.h"

namespace yelk::production {

namespace {

using Clock = std::chrono::steady_clock;

// A database that stays away is tried less and less often: a frozen server
// leaves a thread behind at each try.
constexpr int LongestRetryMs = 4 * ShiftDesk::RetryMs;

std::size_t LinesIn(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return std::size_t(file.readAll().count('\n'));
}

}  // namespace

ShiftDesk::ShiftDesk(Parts parts, Listener listener) : m_parts(std::move(parts)), m_listener(std::move(listener)) {
  m_handsOut = m_parts.serial.has_value();
  if (m_parts.serial) m_field = m_parts.serial->field;
  m_thread = std::thread([this] { Run(); });
}

// The rows still handed over are stored or spooled; the numbering goes
// before the database it may use.
ShiftDesk::~ShiftDesk() {
  DropReservations();
  {
    std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  m_thread.join();
  if (m_parts.results) m_parts.results->Finish();
  m_parts.serial.reset();
  m_parts.results.reset();
  m_parts.database.reset();
}

template <typename F>
void ShiftDesk::Post(F answer) {
  QMetaObject::invokeMethod(&m_context, std::move(answer), Qt::QueuedConnection);
}

void ShiftDesk::Reserve(std::size_t port) {
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back({Task::Reserve, port, std::nullopt});
  }
  m_changed.notify_all();
}

std::vector<std::size_t> ShiftDesk::DropReservations() {
  std::vector<std::size_t> dropped;
  std::lock_guard lock(m_mutex);
  for (auto task = m_tasks.begin(); task != m_tasks.end();) {
    if (task->kind != Task::Reserve) {
      ++task;
      continue;
    }
    dropped.push_back(task->port);
    task = m_tasks.erase(task);
  }
  dropped.insert(dropped.end(), m_retry.begin(), m_retry.end());
  m_retry.clear();
  ++m_drops;
  return dropped;
}

void ShiftDesk::Record(ChipRecord record) {
  if (!m_parts.results) return;
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back({Task::Record, 0, std::move(record)});
  }
  m_changed.notify_all();
}

void ShiftDesk::Finish() {
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back({Task::Finish, 0, std::nullopt});
  }
  m_changed.notify_all();
}

// Tasks in the order handed over; between them, while the database is away
// (a number waits for it, rows go to the spool), it is tried again now and
// then.
void ShiftDesk::Run() {
  std::unique_lock lock(m_mutex);
  Clock::time_point nextTry = Clock::now();
  int retryMs = RetryMs;
  for (;;) {
    if (!m_tasks.empty()) {
      Task task = std::move(m_tasks.front());
      m_tasks.pop_front();
      lock.unlock();
      Carry(task);
      lock.lock();
      continue;
    }
    if (m_closing) return;
    const bool away = !m_retry.empty() || (m_parts.results && !m_connected);
    if (!away) {
      retryMs = RetryMs;
      nextTry = Clock::now() + std::chrono::milliseconds(retryMs);
      m_changed.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
      continue;
    }
    if (m_changed.wait_until(lock, nextTry, [this] { return m_closing || !m_tasks.empty(); })) continue;
    lock.unlock();
    const bool back = Revive();
    lock.lock();
    retryMs = back ? RetryMs : std::min(2 * retryMs, LongestRetryMs);
    nextTry = Clock::now() + std::chrono::milliseconds(retryMs);
  }
}

void ShiftDesk::Carry(Task& task) {
  switch (task.kind) {
    case Task::Reserve: return TakeNumber(task.port);
    case Task::Record: return Store(*task.record);
    case Task::Finish: return Finished();
  }
}

// A database error is the database away unless the database answers: then
// it is its answer (a numbering row that cannot give the number).
void ShiftDesk::TakeNumber(std::size_t port) {
  const std::uint64_t drops = Drops();
  try {
    const std::uint64_t number = m_parts.serial->source->Reserve(m_parts.serial->field, 1);
    if (m_parts.database) m_connected = true;
    TellDatabase();
    Post([this, port, number] { m_listener.numbered(port, number); });
  } catch (const StoppedWaiting&) {
    Post([this, port] { m_listener.dropped(port); });  // a stop ended a wait for the database or a lock
  } catch (const DatabaseError& error) {
    // The shift stopped taking chips while this number was on its way: the
    // chip does not wait for the database, and the shift ends without it.
    if (Drops() != drops) {
      Post([this, port] { m_listener.dropped(port); });
      return;
    }
    // A reservation that ran out of time is the database away, whatever a
    // connection made again says: a server thawed meanwhile answers it.
    const bool lost = m_parts.database && m_parts.database->Lost();
    if (m_parts.database && !lost && m_parts.database->Reopen().empty()) {
      Post([this, port, failure = std::current_exception()] { m_listener.refused(port, failure); });
      return;
    }
    m_connected = false;
    TellDatabase();
    {
      std::lock_guard lock(m_mutex);
      m_retry.push_back(port);
    }
    Post([this, port, reason = std::string(error.what())] { m_listener.waiting(port, reason); });
  } catch (...) {
    Post([this, port, failure = std::current_exception()] { m_listener.refused(port, failure); });
  }
}

// Each row is waited for as it is stored: a row the database does not take
// goes to the spool at once, not at the end of the shift.
void ShiftDesk::Store(const ChipRecord& record) {
  DatabaseResults& results = *m_parts.results;
  bool stored = results.Put(record);
  stored = results.Finish() && stored;
  if (!stored) SetFailed(true);
  m_connected = !results.Lost();
  TellDatabase();
}

// The database answers again: the spool goes in first, then the numbers
// that waited are reserved, in the order they were asked for.
bool ShiftDesk::Revive() {
  if (!m_parts.database) return true;
  if (!m_parts.database->Reopen().empty()) return false;
  if (m_parts.results && !m_parts.results->Resume()) return false;
  m_connected = true;
  if (m_parts.results) SetFailed(false);
  {
    std::lock_guard lock(m_mutex);
    for (auto port = m_retry.rbegin(); port != m_retry.rend(); ++port)
      m_tasks.push_front({Task::Reserve, *port, std::nullopt});
    m_retry.clear();
  }
  TellDatabase();
  return true;
}

void ShiftDesk::TellDatabase() {
  if (!m_parts.database) return;
  DatabaseStatus status{true, m_connected, m_parts.results ? LinesIn(m_parts.results->SpoolFile()) : 0};
  Post([this, status] { m_listener.database(status); });
}

// What the shift's end says is read here, on the thread that uses the
// results, and kept for the shift's thread.
void ShiftDesk::Finished() {
  if (m_parts.results) {
    if (!m_parts.results->Finish()) SetFailed(true);
    std::lock_guard lock(m_mutex);
    m_setAside = m_parts.results->SetAside();
    m_problem = m_recordsFailed || m_setAside ? m_parts.results->Problem() : "";
  }
  TellDatabase();
  Post([this] { m_listener.finished(); });
}

void ShiftDesk::SetFailed(bool failed) {
  std::lock_guard lock(m_mutex);
  m_recordsFailed = failed;
}

std::uint64_t ShiftDesk::Drops() const {
  std::lock_guard lock(m_mutex);
  return m_drops;
}

bool ShiftDesk::RecordsFailed() const {
  std::lock_guard lock(m_mutex);
  return m_recordsFailed;
}

bool ShiftDesk::SetAside() const {
  std::lock_guard lock(m_mutex);
  return m_setAside;
}

std::string ShiftDesk::Problem() const {
  std::lock_guard lock(m_mutex);
  return m_problem;
}

}  // namespace yelk::production
