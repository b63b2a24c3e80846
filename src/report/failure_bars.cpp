// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/failure_bars.h"

#include <algorithm>

#include "common/texts.h"

namespace yelk::report {

// Turns a count per message into the bars of a chart, the most frequent first, and folds the tail
// into one last bar so that no more than MaxFailureBars come out.
std::vector<FailureBar> FailureBars(const std::map<std::string, std::uint64_t>& failures) {
  std::vector<FailureBar> bars;
  for (const auto& [message, count] : failures) bars.push_back({message, count});
  std::stable_sort(bars.begin(), bars.end(), [](const FailureBar& a, const FailureBar& b) { return a.count > b.count; });
  if (bars.size() <= MaxFailureBars) return bars;
  FailureBar rest{{}, 0};
  // Of 12 messages the first 9 stay, and bars 9 to 11 are summed under a label that says 3.
  for (std::size_t i = MaxFailureBars - 1; i < bars.size(); ++i) rest.count += bars[i].count;
  rest.message = text::ReportOtherMessages + std::to_string(bars.size() - (MaxFailureBars - 1)) + ")";
  bars.resize(MaxFailureBars - 1);
  bars.push_back(std::move(rest));
  return bars;
}

}  // namespace yelk::report
