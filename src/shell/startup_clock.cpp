// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace yelk {

namespace {

timespec g_start{};
bool g_reported[2] = {false, false};

long long Nanoseconds(const timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

}  // namespace

void StartStartupClock() { clock_gettime(CLOCK_MONOTONIC, &g_start); }

void ReportStartupStage(StartupStage stage) {
  bool& reported = g_reported[stage == StartupStage::Show ? 0 : 1];
  if (reported) return;
  // Set before the environment is looked at, so repeated paints return at once even when nothing
  // is printed.
  reported = true;
  if (!std::getenv("YELKISP_STARTUP_TIME")) return;
  timespec now{};
  timespec wall{};
  // The elapsed time comes from the monotonic clock, which setting the system time cannot move: a
  // gap of 2,500,000 ns prints as 2.500 ms.
  clock_gettime(CLOCK_MONOTONIC, &now);
  clock_gettime(CLOCK_REALTIME, &wall);
  std::fprintf(stderr, "first-%s %.3f ms since main, wall %lld ns\n", stage == StartupStage::Show ? "show" : "paint",
               double(Nanoseconds(now) - Nanoseconds(g_start)) / 1e6, Nanoseconds(wall));
}

}  // namespace yelk
