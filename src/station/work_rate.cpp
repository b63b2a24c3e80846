// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/work_rate.h"

#include <algorithm>

namespace yelk {

// A break that is still going on counts while it is short; once longer it
// counts for nothing, also when the next round starts.
WorkRate::Clock::duration WorkRate::Work(Time now) const {
  const Clock::duration since = std::max(now - m_mark, Clock::duration::zero());
  if (m_running) return m_work + since;
  if (m_worked && since <= LongestBreak) return m_work + since;
  return m_work;
}

void WorkRate::RoundStarted(Time now) {
  if (m_running) return;
  m_work = Work(now);
  m_mark = now;
  m_running = true;
}

void WorkRate::RoundEnded(Time now) {
  if (!m_running) return;
  m_work = Work(now);
  m_mark = now;
  m_running = false;
  m_worked = true;
}

void WorkRate::ChipsRunning(Time now, std::size_t running) {
  if (running > 0)
    RoundStarted(now);
  else
    RoundEnded(now);
}

void WorkRate::ChipEnded(Time now) {
  const Clock::duration work = Work(now);
  m_chips.push_back(work);
  // Kept only while they may still fall within the span.
  while (!m_chips.empty() && m_chips.front() + Span < work) m_chips.pop_front();
}

std::optional<double> WorkRate::PerHour(Time now) const {
  const Clock::duration work = Work(now);
  if (work < LeastWork) return std::nullopt;
  const Clock::duration span = std::min(work, Span);
  const auto chips = std::count_if(m_chips.begin(), m_chips.end(),
                                   [&](Clock::duration at) { return at + span > work; });
  const double hours = std::chrono::duration<double, std::ratio<3600>>(span).count();
  return double(chips) / hours;
}

}  // namespace yelk
