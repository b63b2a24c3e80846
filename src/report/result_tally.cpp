// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/result_tally.h"

#include <algorithm>

namespace yelk::report {

namespace {

// Sums results one at a time into running counts. Add drops what the filter refuses, files the
// rest under a run key, then updates the serial ranges, the station and the failures; Failures
// sorts its list anew on each call. Hours are floored, also below zero: a wall time of -1 belongs
// to the hour starting at -HourMillis, not at 0.
Millis HourOf(Millis wall) { return wall >= 0 ? wall / HourMillis * HourMillis : (wall - HourMillis + 1) / HourMillis * HourMillis; }

// An empty bound takes the time itself, so a station's first result sets both ends.
void Widen(std::optional<Millis>& first, std::optional<Millis>& last, Millis time) {
  first = std::min(first.value_or(time), time);
  last = std::max(last.value_or(time), time);
}

}  // namespace

StationTally& ResultTally::Station(const std::string& name) {
  // The kept pointers stay good while other stations are added, since a std::map never moves its
  // entries.
  if (!m_last.tally || *m_last.name != name) {
    const auto entry = m_stations.try_emplace(name).first;
    m_last.tally = &entry->second;
    m_last.name = &entry->first;
  }
  return *m_last.tally;
}

void ResultTally::Add(const ResultRecord& record) {
  if (!m_filter.Takes(record)) return;
  ++m_results;
  RunKey key{RunKind(record), record.file, record.chip};
  // Worked out here because key.kind is moved away when a failure is counted below.
  const bool program = key.kind == ProgramKind;
  RunCounts& run = m_runs[key];
  const bool unverified = ProgrammedUnverified(record);
  // A stopped run still adds its serial number and time below; only the verdict counts leave it
  // out.
  if (record.stopped) {
    ++run.stopped;
  } else {
    (record.ok ? run.passed : run.failed) += 1;
    if (unverified) ++run.unverified;
  }
  if (record.serial) {
    run.firstSerial = std::min(run.firstSerial.value_or(*record.serial), *record.serial);
    run.lastSerial = std::max(run.lastSerial.value_or(*record.serial), *record.serial);
    if (program && record.file) m_serials[*record.file].Add(*record.serial);
  }
  run.lastTime = std::max(run.lastTime, record.time);
  StationTally& station = Station(record.station);
  Widen(station.first, station.last, record.time);
  if (record.stopped) {
    if (program) ++station.stopped;
    return;  // a stop is no failure of the chip's
  }
  if (program) {
    HourCounts& hour = station.hours[HourOf(m_clock.Wall(record.time))];
    (record.ok ? hour.passed : hour.failed) += 1;
    (record.ok ? station.passed : station.failed) += 1;
    if (unverified) {
      ++hour.unverified;
      ++station.unverified;
    }
  }
  if (!record.ok) {
    ++station.failures[record.message];
    ++m_failures[{std::move(key.kind), record.message}];
  }
}

std::vector<FailureCount> ResultTally::Failures() const {
  std::vector<FailureCount> failures;
  for (const auto& [key, count] : m_failures) failures.push_back({count, key.first, key.second});
  // m_failures is already in the order of kind and message, and a stable sort keeps that order
  // among equal counts.
  std::stable_sort(failures.begin(), failures.end(),
                   [](const FailureCount& a, const FailureCount& b) { return a.count > b.count; });
  return failures;
}

}  // namespace yelk::report
