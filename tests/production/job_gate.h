// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The database's jobs of one name held on the database's thread until the
// test lets them go, as a server that answers nothing holds a call: through
// the DatabaseSeam, with the thread's time running faster, so that the
// deadlines pass in milliseconds. Whatever the test does, the gate opens
// when it goes, so that a thread left behind ends.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "production/database/database_seam.h"

namespace yelk::test {

// The thread's time with a gate: Row's 6 s pass in 240 ms, Patience's 1 s
// in 40 ms, AfterStop's 400 ms in 16 ms; a job that is not held still has
// far more time than it needs.
inline constexpr unsigned GateSpeed = 25;

class JobGate {
 public:
  // Holds every job named `what` ("storing a result") until Open.
  explicit JobGate(std::string what) : m_state(std::make_shared<State>()) { m_state->what = std::move(what); }
  ~JobGate() { Open(); }
  JobGate(const JobGate&) = delete;
  JobGate& operator=(const JobGate&) = delete;

  production::DatabaseSeam Seam(unsigned speed = GateSpeed) const {
    production::DatabaseSeam seam;
    seam.speed = speed;
    seam.beforeJob = [state = m_state](const std::string& what) { state->Pass(what); };
    return seam;
  }
  // Lets the held jobs run on, as a server that thaws answers at last.
  void Open() {
    std::lock_guard lock(m_state->mutex);
    m_state->open = true;
    m_state->changed.notify_all();
  }
  // How many jobs of that name have come to the gate.
  int Arrived() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->arrived;
  }

 private:
  // Shared with the seam: a thread left behind may reach it after the test.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::string what;
    bool open = false;
    int arrived = 0;

    void Pass(const std::string& job) {
      std::unique_lock lock(mutex);
      if (job != what) return;
      ++arrived;
      changed.wait(lock, [this] { return open; });
    }
  };
  std::shared_ptr<State> m_state;
};

}  // namespace yelk::test
