// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table printed after a round on several ports: port, serial number (when
// the round stamps them), result message and seconds, one row per chip, then
// the count of chips that succeeded, were programmed without a verify,
// failed and were stopped; and the count over all the rounds of a --repeat
// run.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "production/round_view.h"

namespace yelk::cli {

void PrintSummary(std::ostream& out, const std::vector<production::ChipSummary>& chips);

// The chips by what became of them (production::OutcomeOf).
struct ChipCounts {
  std::int64_t ok = 0;
  std::int64_t unverified = 0;
  std::int64_t failed = 0;
  std::int64_t stopped = 0;

  void Add(const std::vector<production::ChipSummary>& chips);
  std::string Text() const;
};

// The chips of every round of a --repeat run, for the line that ends it:
// "rounds: 3; chips: 11 ok, 1 failed".
class RoundTotals {
 public:
  void Add(const std::vector<production::ChipSummary>& round);
  void Print(std::ostream& out) const;

 private:
  std::int64_t m_rounds = 0;
  ChipCounts m_chips;
};

}  // namespace yelk::cli
