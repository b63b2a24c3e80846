// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table printed after a round on several ports: port, serial number (when
// the round stamps them), result message and seconds, one row per chip, then
// the count of chips that succeeded and failed.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace yelk::cli {

struct ChipSummary {
  std::string port;
  std::optional<std::uint64_t> serial;
  bool ok = false;
  std::string result;
  double seconds = 0;
};

void PrintSummary(std::ostream& out, const std::vector<ChipSummary>& chips);

}  // namespace yelk::cli
