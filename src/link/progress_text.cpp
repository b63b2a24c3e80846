// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/progress_text.h"

#include <algorithm>
#include <chrono>

#include "link/engine.h"

namespace yelk {

namespace {

// Words a run's progress as a percentage and, once there is enough to judge by, the time left.
// ProgressText::Update keeps the position and time where the run was first seen and projects the
// remainder from the average pace since then.
std::string TwoDigits(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// 3725 seconds gives "1:02:05" and 65 gives "1:05"; negative input counts as 0.
std::string DurationText(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds / 60 % 60;
  const std::string tail = TwoDigits(seconds % 60);
  if (hours > 0) return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + tail;
  return std::to_string(minutes) + ":" + tail;
}

int ProgressShare(int position, int scale) { return std::clamp(position, 0, ProgressFull) * scale / ProgressFull; }

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ProgressText::Update(int position, std::int64_t nowMs) {
  position = std::min(position, ProgressFull);
  if (position <= 0) {
    m_start.reset();
    m_last = 0;
    return {};
  }
  // A position that falls back means a new run, so the pace is measured afresh from here.
  if (!m_start || position < m_last) m_start = Start{position, nowMs};
  m_last = position;
  std::string text = std::to_string(ProgressPercent(position)) + "%";
  const std::int64_t elapsed = nowMs - m_start->ms;
  const int done = position - m_start->position;
  // Also keeps the division below from dividing by zero.
  if (elapsed < SettleMs || done <= 0) return text;
  // Rounded up: "0:00" would claim the run is over while it is not.
  const std::int64_t leftMs = elapsed * (ProgressFull - position) / done;
  // Adding 999 rounds up: 1001 ms left shows as 0:02, and 0 stays 0:00.
  return text + " — " + DurationText((leftMs + 999) / 1000);
}

}  // namespace yelk
