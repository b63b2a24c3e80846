// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A station's failures as the bars of a chart: the most frequent messages,
// each with its count, and the rest as one bar, so that the chart stays
// readable however many messages there are.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace yelk::report {

struct FailureBar {
  std::string message;  // the message, or "other messages (N)"
  std::uint64_t count = 0;
};

inline constexpr std::size_t MaxFailureBars = 10;

// The most first; of the same count, in the messages' order.
std::vector<FailureBar> FailureBars(const std::map<std::string, std::uint64_t>& failures);

}  // namespace yelk::report
