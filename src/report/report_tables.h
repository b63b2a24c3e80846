// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's tables as cells of text, made once from a tally for every
// rendering: the terminal's columns, CSV, the page and the PDF. An empty
// cell is a value that is not there (no file, no serial number).
#include <string>
#include <vector>

#include "report/result_tally.h"

namespace yelk::report {

struct ReportTable {
  const char* title = "";
  std::vector<std::string> heads;
  std::vector<bool> numeric;  // per column: a number, set to the right
  std::vector<std::vector<std::string>> rows;
};

// Program runs per file and chip; the other runs per steps, file and chip
// (with `withKind` the program runs among them, their steps first: the CSV's
// one table); the failures by message; the serial numbers' runs per file.
ReportTable ProgramTable(const ResultTally& tally);
ReportTable RunTable(const ResultTally& tally, bool withKind);
ReportTable FailureTable(const ResultTally& tally);
ReportTable SerialTable(const ResultTally& tally);

// A count as text: "412".
std::string CountText(std::uint64_t count);
// "98.4 %" of passed among all, or "-" of none.
std::string YieldText(std::uint64_t passed, std::uint64_t failed);

}  // namespace yelk::report
