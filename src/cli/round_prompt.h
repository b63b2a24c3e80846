// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --repeat: between rounds the operator puts in new chips and answers a
// one-line prompt on standard input.
#include <iosfwd>
#include <string>

namespace yelk::cli {

enum class RoundAnswer {
  NextRound,    // an empty line
  End,          // "q", or the end of the input
  Interrupted,  // Ctrl-C or SIGTERM while waiting
};

// Writes `prompt` to `err` and reads one line from standard input, a byte at
// a time, so that the lines meant for later rounds stay unread. Any other
// answer asks again.
RoundAnswer AskForNextRound(std::ostream& err, const std::string& prompt);

}  // namespace yelk::cli
