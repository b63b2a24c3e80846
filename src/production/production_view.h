// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every face of the production core is told of its chips, whether they
// run in rounds (RoundView) or in sockets that run on their own
// (SocketView): a socket (ProductionSocket) reports through this alone.
// Called from the thread that runs the chips.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "link/engine_seams.h"
#include "production/notice_kind.h"
#include "production/tracing_port.h"

namespace yelk::production {

// One chip's end, as the table of a round or a shift shows it.
struct ChipSummary {
  std::string port;
  std::optional<std::uint64_t> serial;
  bool ok = false;
  std::string result;
  double seconds = 0;
  // The chip had its turn: its port was tried and its result recorded. Not
  // so for a chip that a stop kept from starting: nothing was sent to it,
  // nothing recorded, its number (if any) skipped.
  bool started = false;
  // The log was asked to keep the chip's line and could not: this summary,
  // which the operator is shown, is all there is of its result.
  bool notLogged = false;
  // A program step and a verify step ended without an error: only then is
  // the chip known to hold the image.
  bool programmed = false;
  bool verified = false;
  // A stop (Przerwij, the station closed, a signal) ended the chip's run
  // before it ended by itself: no verdict on the chip.
  bool stopped = false;
};

// What became of a chip, as the faces count it: a programmed chip that was
// not read back is neither good nor bad, nor is a stopped one.
enum class ChipOutcome {
  Passed,      // the run succeeded; a programmed chip was verified
  Unverified,  // programmed without an error, never read back
  Failed,
  Stopped,
};

inline ChipOutcome OutcomeOf(const ChipSummary& chip) {
  if (chip.ok) return chip.programmed && !chip.verified ? ChipOutcome::Unverified : ChipOutcome::Passed;
  return chip.stopped ? ChipOutcome::Stopped : ChipOutcome::Failed;
}

// The stations' database as the operator sees it between rounds.
struct DatabaseStatus {
  bool used = false;       // --db given
  bool connected = false;  // took the last row or reservation asked of it
  std::size_t spooled = 0; // rows waiting in the spool for the next run
};

class ProductionView {
 public:
  virtual ~ProductionView() = default;

  // The chip's engine view: its messages and progress. Asked as its session
  // is made, for each chip anew.
  virtual EngineView& ChipView(std::size_t port) = 0;
  // Where --trace lines of the chip go; asked only with --trace.
  virtual TracingPort::LineSink Trace(std::size_t port) = 0;
  // Where the database's --trace lines go; asked only with --trace and a
  // database. Called from the database's thread: it must take lines from any
  // thread. None: the database traces nothing.
  virtual TracingPort::LineSink DatabaseTrace() { return nullptr; }
  // The chip's first command goes out; `serial` is the number stamped in it.
  virtual void ChipStarted(std::size_t port, std::optional<std::uint64_t> serial) = 0;
  // The chip's run is over and its result handed to the log and the database.
  virtual void ChipEnded(std::size_t port, const ChipSummary& chip) = 0;
  // A line of the tool's own about one chip ("stopped during ...").
  virtual void ChipNote(std::size_t port, const std::string& text) = 0;
  // What the station waits for, and other lines for the operator.
  virtual void Notice(NoticeKind kind, const std::string& line) = 0;
  virtual void DatabaseChanged(const DatabaseStatus& status) = 0;
};

}  // namespace yelk::production
