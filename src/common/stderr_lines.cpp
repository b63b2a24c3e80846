// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/stderr_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace yelk {

namespace {

std::recursive_mutex& StderrMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

std::unique_lock<std::recursive_mutex> LockStderr() { return std::unique_lock(StderrMutex()); }

// Whatever the streams still hold goes first, so that the line keeps its
// place among them; a write cut short (a signal, a full pipe) goes on where
// it stopped.
void WriteStderrLine(std::string_view line) {
  std::string whole(line);
  whole += '\n';
  const auto lock = LockStderr();
  std::fflush(stderr);
  std::size_t done = 0;
  while (done < whole.size()) {
    const ssize_t n = ::write(STDERR_FILENO, whole.data() + done, whole.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += std::size_t(n);
  }
}

}  // namespace yelk
