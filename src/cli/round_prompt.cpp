// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/round_prompt.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>

#include "link/stop_signals.h"
#include "cli/core_names.h"

namespace yelk::cli {

namespace {

// Waits for standard input or a stop signal, whichever comes first.
bool WaitForInput() {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {StopSignals::WakeDescriptor(), POLLIN, 0}};
  while (!StopSignals::Requested()) {
    const int ready = ::poll(watched, watched[1].fd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) return true;  // let the read report it
    if (ready > 0 && watched[0].revents != 0) return true;
  }
  return false;
}

// One line without its end; nothing at the end of the input.
std::optional<std::string> ReadLine() {
  std::string line;
  for (;;) {
    if (!WaitForInput()) return std::nullopt;
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return line.empty() ? std::nullopt : std::optional(line);
    if (c == '\n') return line;
    if (c != '\r') line += c;
  }
}

}  // namespace

RoundAnswer AskForNextRound(std::ostream& err, const std::string& prompt) {
  for (;;) {
    err << prompt << std::flush;
    const std::optional<std::string> line = ReadLine();
    if (StopSignals::Requested()) return RoundAnswer::Interrupted;
    if (!line || *line == "q" || *line == "Q") return RoundAnswer::End;
    if (line->empty()) return RoundAnswer::NextRound;
  }
}

}  // namespace yelk::cli
