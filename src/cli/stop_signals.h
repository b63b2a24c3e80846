// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl-C (SIGINT) and SIGTERM during a chip command: instead of dying in the
// middle of a frame, the tool stops every chip through the engine's abort,
// says where each one was, and exits with a failure status. The handler only
// writes a byte to a pipe; the event loop hears it through a socket notifier.
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace yelk::cli {

class StopSignals {
 public:
  // Installs the handlers; `onStop` runs in the event loop after a signal.
  // One instance at a time. The QCoreApplication must exist.
  explicit StopSignals(std::function<void()> onStop);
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
};

}  // namespace yelk::cli
