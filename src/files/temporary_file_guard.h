// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A save's temporary file must not outlive an interrupted save. While a guard
// lives, SIGINT, SIGTERM and SIGHUP remove the temporary file it made and then
// end the process as the signal would have (the default action, so the exit
// status still names the signal). Signals the process ignores (nohup) stay
// ignored. One save at a time: the name is kept where a signal handler may
// read it, in static storage.
#include <csignal>
#include <string>

namespace yelk {

class TemporaryFileGuard {
 public:
  using Maker = int (*)(char* pathTemplate);

  // Installs the handlers for the save's duration.
  TemporaryFileGuard();
  // Forgets the file and restores the handlers there were before.
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

  // Makes the temporary file from `pathTemplate` with `make` (as mkstemp
  // does), holding the signals back until its name is recorded, so that none
  // can fall between the two. The descriptor, or -1 with errno set.
  int Make(std::string& pathTemplate, Maker make);

 private:
  static constexpr int Count = 3;
  static constexpr int Signals[Count] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[Count] = {};
  bool installed_[Count] = {};
};

}  // namespace yelk
