// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress bar's text while an operation runs: its percentage and the
// time left at the rate so far, e.g. "37% — 3:12". A program or verify run
// of a 128 KiB chip takes minutes at 9600 baud; the time left tells the
// person at the bench whether to wait or to come back.
#include <cstdint>
#include <optional>
#include <string>

namespace yelk {

class ProgressText {
 public:
  // How long a run goes before its rate is trusted for an estimate.
  static constexpr std::int64_t SettleMs = 1000;

  // Takes the bar's position (0..ProgressFull; 0 is idle) at `nowMs` on a steady
  // clock, and returns the bar's text: empty while idle, the percentage
  // alone until the rate is known, then with the time left. A position below
  // the last one starts a new estimate: the next operation has begun.
  std::string Update(int position, std::int64_t nowMs);

 private:
  struct Start {
    int position;
    std::int64_t ms;
  };
  std::optional<Start> m_start;
  int m_last = 0;
};

// "0:09", "3:12", "1:02:03": minutes and seconds, hours only when needed.
std::string DurationText(std::int64_t seconds);

// How much of `scale` the bar's position stands for, rounded down: 0 at 0,
// all of it at ProgressFull and above. ProgressPercent is the share of 100.
int ProgressShare(int position, int scale);
inline int ProgressPercent(int position) { return ProgressShare(position, 100); }

// Milliseconds on a steady clock, the time Update takes: only differences
// between two readings mean anything.
std::int64_t SteadyMs();

}  // namespace yelk
