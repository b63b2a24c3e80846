// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chips an hour as the station shows it: over the last hour of work, where
// work is the time of the rounds and the short breaks between them (putting
// in new chips); a break of more than five minutes is a pause and is left
// out. Too little work for a figure gives none: one chip that failed at
// once says nothing of an hour.
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace yelk {

class WorkRate {
 public:
  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;

  // A break between rounds longer than this is no work.
  static constexpr Clock::duration LongestBreak = std::chrono::minutes(5);
  static constexpr Clock::duration Span = std::chrono::hours(1);
  // Less work than this gives no figure.
  static constexpr Clock::duration LeastWork = std::chrono::minutes(1);

  void RoundStarted(Time now);
  void RoundEnded(Time now);
  // A shift of sockets that run on their own is at work while a chip runs
  // in any of them; the time none runs is a break, as between rounds, so
  // that a shift left live over a pause does not count the pause.
  void ChipsRunning(Time now, std::size_t running);
  // A chip that ran ended (not one a stop ended: it was not done).
  void ChipEnded(Time now);
  // Chips an hour over the last Span of work up to `now`; none with less
  // than LeastWork of it.
  std::optional<double> PerHour(Time now) const;
  // The work up to `now`.
  Clock::duration Work(Time now) const;

 private:
  Clock::duration m_work{};  // up to m_mark
  Time m_mark{};
  bool m_running = false;
  bool m_worked = false;  // a round has ended: the time since is a break
  std::deque<Clock::duration> m_chips;  // the work at each chip's end
};

}  // namespace yelk
