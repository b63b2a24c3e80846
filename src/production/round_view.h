// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a round reports, and to whom: each face of the production core (the
// command line's console, the window's station) implements this view. The
// round calls it from the thread that runs the round.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/engine_seams.h"
#include "production/notice_kind.h"
#include "production/tracing_port.h"

namespace yelk::production {

// One chip's end, as the round's table shows it.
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

// The round's end: one row per port, in port order, and the lines the
// operator must read (results that could not be recorded where asked).
struct RoundReport {
  int round = 0;
  std::vector<ChipSummary> chips;
  std::vector<std::string> problems;
};

// The stations' database as the operator sees it between rounds.
struct DatabaseStatus {
  bool used = false;       // --db given
  bool connected = false;  // took the last row or reservation asked of it
  std::size_t spooled = 0; // rows waiting in the spool for the next run
};

class RoundView {
 public:
  virtual ~RoundView() = default;

  // Before the round's ports are opened.
  virtual void RoundStarted(int round) = 0;
  // The chip's engine view for this round: its messages and progress.
  virtual EngineView& ChipView(std::size_t port) = 0;
  // Where --trace lines of the chip go; asked only with --trace.
  virtual TracingPort::LineSink Trace(std::size_t port) = 0;
  // Where the database's --trace lines go; asked only with --trace and a
  // database. Called from the database's thread: it must take lines from any
  // thread. None: the database traces nothing.
  virtual TracingPort::LineSink DatabaseTrace() { return nullptr; }
  // The port opened (`error` empty) or did not (the chip then ends at once,
  // without a number).
  virtual void PortOpened(std::size_t port, const std::string& error) = 0;
  // The chip's first command goes out; `serial` is the number stamped in it.
  virtual void ChipStarted(std::size_t port, std::optional<std::uint64_t> serial) = 0;
  // The chip's run is over and its result recorded.
  virtual void ChipEnded(std::size_t port, const ChipSummary& chip) = 0;
  // A line of the tool's own about one chip ("stopped during ...").
  virtual void ChipNote(std::size_t port, const std::string& text) = 0;
  // Every chip has ended and every result is recorded.
  virtual void RoundEnded(const RoundReport& report) = 0;
  // What the station waits for, and other lines for the operator.
  virtual void Notice(NoticeKind kind, const std::string& line) = 0;
  virtual void DatabaseChanged(const DatabaseStatus& status) = 0;
};

}  // namespace yelk::production
