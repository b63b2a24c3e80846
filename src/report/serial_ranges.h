// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial numbers a file's chips took, as runs of consecutive numbers:
// 1048–1200, 1300–1462. A number met twice (a chip programmed again) is
// counted once.
#include <cstdint>
#include <map>

namespace yelk::report {

class SerialRanges {
 public:
  void Add(std::uint64_t number);
  // First number of each run to its last.
  const std::map<std::uint64_t, std::uint64_t>& Runs() const { return m_runs; }
  // How many numbers, all runs together.
  std::uint64_t Count() const { return m_count; }

 private:
  std::map<std::uint64_t, std::uint64_t> m_runs;
  std::uint64_t m_count = 0;
};

}  // namespace yelk::report
