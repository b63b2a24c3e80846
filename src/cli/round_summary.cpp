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

// Rounded to one decimal: 12.345 becomes "12.3".
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

std::string Cell(const std::string& text, std::size_t width, bool right) {
  // Measured in characters, not bytes: "Błąd" is 6 bytes but 4 characters, so a width of 6 adds 2
  // spaces. The min keeps the unsigned subtraction from wrapping when the text is wider than the
  // column.
  const std::string pad(width - std::min(width, TextWidth(text)), ' ');
  return right ? pad + text : text + pad;
}

// The note becomes part of the cell before the widths are measured, so the column grows to hold
// it.
std::string ResultCell(const ChipSummary& chip) {
  return production::OutcomeOf(chip) == production::ChipOutcome::Unverified ? chip.result + text::CliNotVerifiedNote
                                                                            : chip.result;
}

}  // namespace

// Adds to the counts already held, which lets RoundTotals carry one ChipCounts across rounds.
void ChipCounts::Add(const std::vector<ChipSummary>& chips) {
  for (const ChipSummary& chip : chips) {
    switch (production::OutcomeOf(chip)) {
      case production::ChipOutcome::Passed: ++ok; break;
      case production::ChipOutcome::Unverified: ++unverified; break;
      case production::ChipOutcome::Failed: ++failed; break;
      case production::ChipOutcome::Stopped: ++stopped; break;
    }
  }
}

// "3 ok, 1 not verified, 1 failed, 2 stopped": the two that are seldom there
// only when they are.
std::string ChipCounts::Text() const {
  std::string line = FormatMessage(text::CliSummaryOk, ok);
  if (unverified > 0) line += ", " + FormatMessage(text::CliSummaryUnverified, unverified);
  line += ", " + FormatMessage(text::CliSummaryFailed, failed);
  if (stopped > 0) line += ", " + FormatMessage(text::CliSummaryStopped, stopped);
  return line;
}

void PrintSummary(std::ostream& out, const std::vector<ChipSummary>& chips) {
  // Tests whether a number is present, not its value, so a serial of 0 still shows the column.
  const bool withSerial = std::any_of(chips.begin(), chips.end(), [](const ChipSummary& c) { return c.serial; });
  // The titles are the first row, so they are measured and aligned like the data.
  std::vector<Row> rows = {{text::CliSummaryPort, text::CliSummarySerial, text::CliSummaryResult,
                            text::CliSummarySeconds}};
  for (const ChipSummary& chip : chips)
    rows.push_back({chip.port, chip.serial ? std::to_string(*chip.serial) : "-", ResultCell(chip), Seconds(chip.seconds)});
  std::array<std::size_t, 4> widths{};
  for (const Row& row : rows)
    for (std::size_t column = 0; column < row.size(); ++column)
      widths[column] = std::max(widths[column], TextWidth(row[column]));
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      if (column == SerialColumn && !withSerial) continue;
      // The gap goes before each cell but the first, so a skipped serial column leaves no double
      // gap.
      if (!line.empty()) line += "  ";
      line += Cell(row[column], widths[column], AlignRight[column]);
    }
    out << line << '\n';
  }
  ChipCounts counts;
  counts.Add(chips);
  out << counts.Text() << std::endl;
}

// Counts the round even when it holds no chips.
void RoundTotals::Add(const std::vector<ChipSummary>& round) {
  ++m_rounds;
  m_chips.Add(round);
}

void RoundTotals::Print(std::ostream& out) const {
  // No separator is added here: the rounds text must bring its own before the counts.
  out << FormatMessage(text::CliTotalRounds, m_rounds) << m_chips.Text() << std::endl;
}

}  // namespace yelk::cli
