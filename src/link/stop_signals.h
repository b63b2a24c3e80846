// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stop signals (Ctrl-C, SIGTERM, the terminal's SIGHUP, ...) turned into an
// event: instead of dying in the middle of a frame, the command line and the
// station stop every chip through the engine's abort and record it; the
// simulated chip ends its event loop so that its report and flash dump are
// written. The handler only writes a byte to a pipe; the event loop hears it
// through a socket notifier.
//
// Where a quick exit is allowed (SetQuickExitStatus), a second signal ends
// the process at once instead of waiting, within its bounds, for what the
// first one ended (a database that does not answer): at once, but never
// while a chip that ran is still without its record (HoldQuickExit).
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace yelk {

class StopSignals {
 public:
  // Installs handlers for the `handled` signals; `onStop` runs in the event loop after
  // one came. One instance at a time. The QCoreApplication must exist.
  explicit StopSignals(std::function<void()> onStop,
                       std::initializer_list<int> handled = {SIGINT, SIGTERM, SIGHUP});
  // Puts back the handlers that were there before.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True once a signal came, also when the event loop has not run since.
  static bool Requested();
  // Readable once a signal came: a blocking wait outside the event loop
  // (the prompt between rounds) polls it beside its own descriptor.
  static int WakeDescriptor();

  // From now on a second signal ends the process with `status`.
  static void SetQuickExitStatus(int status);
  // A chip that started holds the quick exit off until its record is
  // written (Release); a third signal ends the process even so.
  static void HoldQuickExit();
  static void ReleaseQuickExit();

 private:
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::vector<int> m_signals;
  std::vector<struct sigaction> m_previous;
};

}  // namespace yelk
