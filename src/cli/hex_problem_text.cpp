// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/hex_problem_text.h"

#include <ostream>

#include "common/number_text.h"
#include "common/texts.h"

namespace yelk::cli {

namespace {

// Puts the damage found in a HEX file into one-line messages. PrintHexProblems writes one
// HexProblemText line for each listed problem, then a count of those not listed. Each line joins
// the path, the line number, the name RecordName gives the record type and the reason from Cause.
// A type without a name of its own is shown by its number in hex.
std::string RecordName(unsigned type) {
  switch (type) {
    case 0x00: return text::CliHexDataRecord;
    case 0x02: return text::CliHexSegmentRecord;
    case 0x04: return text::CliHexLinearRecord;
    default: return text::CliHexRecordOfType + Hex2(std::uint8_t(type));
  }
}

// A control character or a byte of UTF-8 would not show in a terminal.
std::string CharacterText(char c) {
  // A byte of 0x80 or more fails one of these two tests whether char is signed or not, so it ends
  // up as hex below.
  if (c > ' ' && c < 0x7F) return std::string("'") + c + "'";
  if (c == ' ') return text::CliHexBlank;
  return text::CliHexByte + Hex2(std::uint8_t(c));
}

std::string Cause(const HexLineProblem& problem) {
  switch (problem.kind) {
    case HexLineProblem::Kind::BadCharacter:
      return CharacterText(problem.character) + text::CliHexNotDigit + std::to_string(problem.column);
    case HexLineProblem::Kind::ShortLine:
      return text::CliHexLineHas + std::to_string(problem.found) + text::CliHexRecordNeeds +
             std::to_string(problem.expected);
    // Leaves the switch for the checksum text after it.
    case HexLineProblem::Kind::Checksum: break;
  }
  return text::CliHexChecksumFound + Hex2(std::uint8_t(problem.found)) + text::CliHexChecksumNeeded +
         Hex2(std::uint8_t(problem.expected));
}

}  // namespace

std::string HexProblemText(const std::string& path, const HexLineProblem& problem) {
  return path + ":" + std::to_string(problem.line) + ": " + RecordName(problem.recordType) + ": " + Cause(problem);
}

void PrintHexProblems(std::ostream& out, const std::string& path, const HexReadResult& read) {
  for (const HexLineProblem& problem : read.problems) out << HexProblemText(path, problem) << '\n';
  // More records can be damaged than are listed. The test keeps the difference above zero: 25
  // damaged and 20 listed gives 5 more.
  if (read.damagedRecords > read.problems.size())
    out << path << ": " << read.damagedRecords - read.problems.size() << text::CliHexMoreDamaged << '\n';
  out.flush();
}

}  // namespace yelk::cli
