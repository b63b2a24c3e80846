// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stop signals in the windowed program (a shutdown, a logout, Ctrl-C, its
// terminal closed): the program ends as closing its windows does after "Tak"
// at the station's question. A station's running chips are stopped through
// the engine's abort and recorded (log, row or spool, within the database's
// bounds after a stop) as its window goes, the numbering is past them, and
// the program ends with 0. A second signal ends it at once, once every chip
// that ran has its log line.
#include "link/stop_signals.h"

namespace yelk {

class WindowStop {
 public:
  // Installs the handlers; the QApplication must exist.
  WindowStop();

  // After the event loop, with every window gone: a database thread stuck
  // in a frozen server's call cannot be joined, so the program leaves at
  // once, with `status`, when one is.
  static void LeaveWithoutStuckThreads(int status);

 private:
  StopSignals m_signals;
};

}  // namespace yelk
