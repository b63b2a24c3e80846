// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's tables as cells of text, made once from a tally for every
// rendering: the terminal's columns, CSV, the page and the PDF. An empty
// cell is a value that is not there (no file, no serial number).
#include <string>
#include <vector>

#include "report/result_tally.h"
#include "report/shift_buckets.h"

namespace yelk::report {

// What a column holds, for the renderings that lay it out: a number (set to
// the right), a time or a word (kept whole), or a text that may be broken
// anywhere when it is longer than the paper is wide (a path, a message).
enum class Column { Text, Word, Time, Number };

struct ReportTable {
  const char* title = "";
  std::vector<std::string> heads;
  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;
};

// Every table of runs shows the passed (verified) and the unverified apart,
// the unverified right after the passed, then the failed.
// Program runs per file and chip; the other runs per steps, file and chip
// (with `withKind` the program runs among them, their steps first: the CSV's
// one table); the failures by message; the serial numbers' runs per file.
ReportTable ProgramTable(const ResultTally& tally);
ReportTable RunTable(const ResultTally& tally, bool withKind);
ReportTable FailureTable(const ResultTally& tally);
// The runs a stop ended, per steps, file and chip: none when there are none.
ReportTable StoppedTable(const ResultTally& tally);
ReportTable SerialTable(const ResultTally& tally);
// Each station's program runs, yield and first and last result.
ReportTable StationTable(const ResultTally& tally);
// A station's program runs in each period of its charts.
ReportTable BucketTable(const ShiftBuckets& buckets);

// A count as text: "412".
std::string CountText(std::uint64_t count);
// The passed that were read back: the tally counts the unverified among the
// passed.
inline std::uint64_t VerifiedOf(std::uint64_t passed, std::uint64_t unverified) { return passed - unverified; }
// "98.4 %" of passed (the unverified among them) among passed and failed,
// or "-" of none.
std::string YieldText(std::uint64_t passed, std::uint64_t failed);

}  // namespace yelk::report
