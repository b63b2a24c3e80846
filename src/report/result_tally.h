// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a report shows, summed up from results as they come, whatever they
// come from (a log, the stations' database, the station's own shift): the
// runs per kind, file and chip; the failures by message; per station the
// program runs of each hour and its failures; the serial numbers each file's
// chips took. Nothing of a result is kept beyond its counts, so a log of any
// length is summed up in the same memory.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "report/result_record.h"
#include "report/serial_ranges.h"

namespace yelk::report {

struct RunKey {
  std::string kind;  // RunKind
  std::optional<std::string> file;
  std::string chip;
  auto operator<=>(const RunKey&) const = default;
};

// A stopped run is neither passed nor failed; an unverified one (a program
// run without a verify) is among the passed, and counted apart too: what
// the renderings show as passed is the verified rest.
struct RunCounts {
  std::uint64_t passed = 0;
  std::uint64_t failed = 0;
  std::uint64_t stopped = 0;
  std::uint64_t unverified = 0;
  std::optional<std::uint64_t> firstSerial;  // the lowest, the highest
  std::optional<std::uint64_t> lastSerial;
  Millis lastTime = 0;
};

struct FailureCount {
  std::uint64_t count = 0;
  std::string kind;
  std::string message;
};

struct HourCounts {
  std::uint64_t passed = 0;
  std::uint64_t failed = 0;
  std::uint64_t unverified = 0;  // of the passed
};

// One station's program runs by the hour of its wall clock (ReportClock::
// Wall, floored to the hour), and its failures of every kind by message.
struct StationTally {
  std::map<Millis, HourCounts> hours;
  std::map<std::string, std::uint64_t> failures;
  std::uint64_t passed = 0;  // program runs
  std::uint64_t failed = 0;
  std::uint64_t stopped = 0;
  std::uint64_t unverified = 0;  // of the passed
  std::optional<Millis> first, last;  // of every result
};

class ResultTally {
 public:
  ResultTally(ReportFilter filter, ReportClock clock) : m_filter(std::move(filter)), m_clock(clock) {}

  // Counts the result unless the filter leaves it out.
  void Add(const ResultRecord& record);

  const ReportFilter& Filter() const { return m_filter; }
  const ReportClock& Clock() const { return m_clock; }
  // Program runs and the other runs, each in the order of kind, file (none
  // first) and chip.
  const std::map<RunKey, RunCounts>& Runs() const { return m_runs; }
  // Most first, then by kind and message.
  std::vector<FailureCount> Failures() const;
  const std::map<std::string, StationTally>& Stations() const { return m_stations; }
  // The numbered program runs' serial numbers, per file.
  const std::map<std::string, SerialRanges>& Serials() const { return m_serials; }
  std::uint64_t Results() const { return m_results; }
  // No result passed the filter.
  bool Empty() const { return m_results == 0; }

 private:
  StationTally& Station(const std::string& name);

  ReportFilter m_filter;
  ReportClock m_clock;
  std::map<RunKey, RunCounts> m_runs;
  std::map<std::pair<std::string, std::string>, std::uint64_t> m_failures;  // (kind, message)
  std::map<std::string, StationTally> m_stations;
  std::map<std::string, SerialRanges> m_serials;
  std::uint64_t m_results = 0;
  // The station of the last result: results come in runs of one station. A
  // copied or moved tally starts without it, as it would point into the
  // other's map.
  struct LastStation {
    StationTally* tally = nullptr;
    const std::string* name = nullptr;
    LastStation() = default;
    LastStation(const LastStation&) {}
    LastStation& operator=(const LastStation&) {
      tally = nullptr;
      name = nullptr;
      return *this;
    }
  };
  LastStation m_last;
};

}  // namespace yelk::report
