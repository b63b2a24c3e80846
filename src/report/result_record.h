// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One chip's result as the report reads it, from a log line or a row of the
// stations' database alike: what the tables and charts are made of.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/report_time.h"

namespace yelk::report {

struct ResultRecord {
  Millis time = 0;  // when the chip ended
  std::string station;
  std::string chip;
  std::optional<std::string> file;  // none for erase, blank and run
  std::optional<std::uint64_t> serial;
  std::vector<std::string> steps;
  bool ok = false;
  std::string message;
  bool stopped = false;  // a stop ended the run: no verdict on the chip
};

// Results kept before a stop was kept with them say it only by the
// engine's words for an abort.
bool StoppedByItsWords(const ResultRecord& record);
// A program run that succeeded without a verify step: the chip was never
// read back.
bool ProgrammedUnverified(const ResultRecord& record);

// The kind of run a result is counted under: "program" for a program run
// (one with "program" among its steps, or a file and an erase: a run that
// ended while erasing), else its steps as "verify" or "erase, blank".
std::string RunKind(const ResultRecord& record);
inline constexpr const char* ProgramKind = "program";

// What the report takes: results from a day on, of one station.
struct ReportFilter {
  std::optional<Millis> since;
  std::optional<std::string> station;

  bool Takes(const ResultRecord& record) const {
    return (!since || record.time >= *since) && (!station || record.station == *station);
  }
};

}  // namespace yelk::report
