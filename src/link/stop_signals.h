// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stop signals (Ctrl-C, SIGTERM, ...) turned into an event: instead of dying
// in the middle of a frame, the command line stops every chip through the
// engine's abort and says where each one was; the simulated chip ends its
// event loop so that its report and flash dump are written. The handler only
// writes a byte to a pipe; the event loop hears it through a socket notifier.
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
  explicit StopSignals(std::function<void()> onStop, std::initializer_list<int> handled = {SIGINT, SIGTERM});
  // Puts back the handlers that were there before.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True once a signal came, also when the event loop has not run since.
  static bool Requested();
  // Readable once a signal came: a blocking wait outside the event loop
  // (the prompt between rounds) polls it beside its own descriptor.
  static int WakeDescriptor();

 private:
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::vector<int> m_signals;
  std::vector<struct sigaction> m_previous;
};

}  // namespace yelk
