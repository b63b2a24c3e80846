// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a shift of sockets that run on their own reports, and to whom: each
// face of the production core (the command line's console, the window's
// station) implements this view. The shift calls it from the thread that
// runs the shift.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/engine_seams.h"
#include "production/round_view.h"
#include "production/tracing_port.h"

namespace yelk::production {

// A socket as the operator sees it.
enum class SocketState {
  WaitingForChip,      // empty: the next chip put in starts
  Running,             // a chip's steps (their messages and progress through ChipView)
  TakeOut,             // its chip has ended: waiting for it to be taken out
  WaitingForDatabase,  // a chip is in, its number not yet had
  NoPort,              // the port cannot be opened: tried again and again
  Closed,              // the shift takes no more chips
};

// The shift's end: the chips that ended, in the order they ended, and the
// lines the operator must read.
struct ShiftReport {
  std::vector<ChipSummary> chips;
  std::vector<std::string> problems;
};

class SocketView {
 public:
  virtual ~SocketView() = default;

  // The socket's state changed; `detail` says more (why the port cannot be
  // opened, what the database answered; the last chip's result for TakeOut).
  virtual void SocketChanged(std::size_t port, SocketState state, const std::string& detail) = 0;
  // The chip's engine view: its messages and progress.
  virtual EngineView& ChipView(std::size_t port) = 0;
  // Where --trace lines of the chip go; asked only with --trace.
  virtual TracingPort::LineSink Trace(std::size_t port) = 0;
  // Where the database's --trace lines go, from the database's thread, as
  // for rounds (RoundView::DatabaseTrace).
  virtual TracingPort::LineSink DatabaseTrace() { return nullptr; }
  // The chip's first command goes out; `serial` is the number stamped in it.
  virtual void ChipStarted(std::size_t port, std::optional<std::uint64_t> serial) = 0;
  // The chip's run is over and its result handed to the log and the database.
  virtual void ChipEnded(std::size_t port, const ChipSummary& chip) = 0;
  // A line of the tool's own about one chip ("stopped during ...").
  virtual void ChipNote(std::size_t port, const std::string& text) = 0;
  // Every running chip has ended and every result is recorded.
  virtual void ShiftEnded(const ShiftReport& report) = 0;
  virtual void Notice(NoticeKind kind, const std::string& line) = 0;
  virtual void DatabaseChanged(const DatabaseStatus& status) = 0;
};

}  // namespace yelk::production
