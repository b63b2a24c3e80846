// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/serial_ranges.h"

#include <iterator>
#include <limits>

namespace yelk::report {

// Numbers mostly come in order: the run that ends just below is found at
// once and grows by one.
void SerialRanges::Add(std::uint64_t number) {
  auto next = m_runs.upper_bound(number);  // the first run that starts above
  if (next != m_runs.begin()) {
    const auto before = std::prev(next);
    if (number <= before->second) return;  // already in it
    if (before->second + 1 == number) {
      before->second = number;
      ++m_count;
      if (next != m_runs.end() && next->first == number + 1) {
        before->second = next->second;
        m_runs.erase(next);
      }
      return;
    }
  }
  ++m_count;
  if (next != m_runs.end() && number != std::numeric_limits<std::uint64_t>::max() && next->first == number + 1) {
    const std::uint64_t last = next->second;
    m_runs.erase(next);
    m_runs.emplace(number, last);
    return;
  }
  m_runs.emplace_hint(next, number, number);
}

}  // namespace yelk::report
