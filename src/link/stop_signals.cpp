// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace yelk {

namespace {

volatile sig_atomic_t g_requested = 0;
int g_wake[2] = {-1, -1};  // [0] read in the event loop, [1] written by the handler

// Lock-free atomics, which a handler may use.
std::atomic<bool> g_quickExit{false};
std::atomic<int> g_exitStatus{0};
std::atomic<int> g_holds{0};
std::atomic<int> g_signals{0};
std::atomic<bool> g_exitPending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

[[noreturn]] void QuickExit() { ::_exit(g_exitStatus.load()); }

// Only async-signal-safe work here. The pipe does not block: a byte already
// waiting is enough. The pending mark comes before the look at the holds, so
// that a release on another thread and this handler never both miss it.
void OnStopSignal(int) {
  const int savedErrno = errno;
  const int count = ++g_signals;
  if (count > 1 && g_quickExit) {
    g_exitPending = true;
    if (g_holds.load() == 0 || count > 2) QuickExit();
  }
  g_requested = 1;
  const char byte = 1;
  [[maybe_unused]] const auto ignored = ::write(g_wake[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> onStop, std::initializer_list<int> handled) : m_signals(handled) {
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) return;
  m_notifier = std::make_unique<QSocketNotifier>(g_wake[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onStop = std::move(onStop)] {
    char drained[16];
    while (::read(g_wake[0], drained, sizeof drained) > 0) {
    }
    onStop();
  });
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  m_previous.resize(m_signals.size());
  for (std::size_t i = 0; i < m_signals.size(); ++i) ::sigaction(m_signals[i], &action, &m_previous[i]);
}

StopSignals::~StopSignals() {
  if (!m_notifier) return;
  for (std::size_t i = 0; i < m_signals.size(); ++i) ::sigaction(m_signals[i], &m_previous[i], nullptr);
}

bool StopSignals::Requested() { return g_requested != 0; }

int StopSignals::WakeDescriptor() { return g_wake[0]; }

void StopSignals::SetQuickExitStatus(int status) {
  g_exitStatus = status;
  g_quickExit = true;
}

void StopSignals::HoldQuickExit() { ++g_holds; }

void StopSignals::ReleaseQuickExit() {
  if (--g_holds == 0 && g_exitPending) QuickExit();
}

}  // namespace yelk
