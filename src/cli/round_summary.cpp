// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/round_summary.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

#include "cli/port_console.h"
#include "common/number_text.h"
#include "common/texts.h"
#include "cli/core_names.h"

namespace yelk::cli {

namespace {

// Columns: port, serial, result, seconds; numbers are aligned right.
using Row = std::array<std::string, 4>;
constexpr std::array<bool, 4> AlignRight = {false, true, false, true};
constexpr std::size_t SerialColumn = 1;

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

std::string Cell(const std::string& text, std::size_t width, bool right) {
  const std::string pad(width - std::min(width, TextWidth(text)), ' ');
  return right ? pad + text : text + pad;
}

}  // namespace

void PrintSummary(std::ostream& out, const std::vector<ChipSummary>& chips) {
  const bool withSerial = std::any_of(chips.begin(), chips.end(), [](const ChipSummary& c) { return c.serial; });
  std::vector<Row> rows = {{text::CliSummaryPort, text::CliSummarySerial, text::CliSummaryResult,
                            text::CliSummarySeconds}};
  for (const ChipSummary& chip : chips)
    rows.push_back({chip.port, chip.serial ? std::to_string(*chip.serial) : "-", chip.result, Seconds(chip.seconds)});
  std::array<std::size_t, 4> widths{};
  for (const Row& row : rows)
    for (std::size_t column = 0; column < row.size(); ++column)
      widths[column] = std::max(widths[column], TextWidth(row[column]));
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      if (column == SerialColumn && !withSerial) continue;
      if (!line.empty()) line += "  ";
      line += Cell(row[column], widths[column], AlignRight[column]);
    }
    out << line << '\n';
  }
  const auto ok = std::count_if(chips.begin(), chips.end(), [](const ChipSummary& c) { return c.ok; });
  out << FormatMessage(text::CliSummaryOk, ok) << ", "
      << FormatMessage(text::CliSummaryFailed, std::int64_t(chips.size()) - ok) << std::endl;
}

void RoundTotals::Add(const std::vector<ChipSummary>& round) {
  ++m_rounds;
  const auto ok = std::count_if(round.begin(), round.end(), [](const ChipSummary& c) { return c.ok; });
  m_ok += ok;
  m_failed += std::int64_t(round.size()) - ok;
}

void RoundTotals::Print(std::ostream& out) const {
  out << FormatMessage(text::CliTotalRounds, m_rounds) << FormatMessage(text::CliSummaryOk, m_ok) << ", "
      << FormatMessage(text::CliSummaryFailed, m_failed) << std::endl;
}

}  // namespace yelk::cli
