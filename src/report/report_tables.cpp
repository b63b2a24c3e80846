// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_tables.h"

#include <cstdio>

#include "common/texts.h"

namespace yelk::report {

namespace {

// Builds the report's tables from a tally or from a station's buckets, as rows of ready text. Each
// table function lays down its title, heads and column kinds and then adds a row per entry, in the
// order in which the tally or the buckets give them. The small formatters turn counts, serial
// numbers, ranges and yields into cells. Heads, columns and cells correspond by position only, so
// a column added or moved in one must be changed in all three. A missing serial number becomes an
// empty cell, which the renderings may show in their own way.
std::string SerialText(const std::optional<std::uint64_t>& serial) {
  return serial ? std::to_string(*serial) : std::string();
}

// A table's counts of runs, unverified ones (program runs alone have them)
// apart from the passed.
std::vector<std::string> RunRow(const ResultTally& tally, const RunKey& key, const RunCounts& run, bool withKind,
                                bool withUnverified) {
  // The cells come in a fixed order: kind if asked for, file, chip, passed, unverified if asked
  // for, failed, first and last serial number, last time. ProgramTable and RunTable must list
  // their heads in the same order with the same choices.
  std::vector<std::string> row;
  if (withKind) row.push_back(key.kind);
  // The tally's passed include the unverified, so they are taken off here: 100 passed with 10
  // unverified show as 90 and, in the next cell, 10. The numbers are unsigned, so unverified must
  // not exceed passed.
  row.insert(row.end(), {key.file.value_or(""), key.chip, CountText(VerifiedOf(run.passed, run.unverified))});
  if (withUnverified) row.push_back(CountText(run.unverified));
  row.insert(row.end(), {CountText(run.failed), SerialText(run.firstSerial), SerialText(run.lastSerial),
                         tally.Clock().Text(run.lastTime)});
  return row;
}

// Few runs are shown whole; a file whose numbers broke into many shows the
// first of them and how many there are.
constexpr std::size_t ShownSerialRuns = 12;

// Writes runs as "1–5, 7": a run of a single number has no dash.
std::string RunsText(const SerialRanges& ranges) {
  std::string text;
  std::size_t shown = 0;
  for (const auto& [first, last] : ranges.Runs()) {
    // The counter is compared before it is raised, so twelve runs are written and a thirteenth
    // only adds the ellipsis. Exactly twelve runs end without one.
    if (shown++ == ShownSerialRuns) {
      text += ", …";
      break;
    }
    text += (text.empty() ? "" : ", ") + std::to_string(first) + (last > first ? "–" + std::to_string(last) : "");
  }
  return text;
}

}  // namespace

std::string CountText(std::uint64_t count) { return std::to_string(count); }

std::string YieldText(std::uint64_t passed, std::uint64_t failed) {
  // Without any result there is nothing to divide by, and the dash says so rather than a
  // misleading 0 %.
  if (passed + failed == 0) return "-";
  char text[16];
  // One decimal, rounded: 412 passed and 7 failed give "98.3 %". Rounding can reach "100.0 %"
  // beside a failure, as with 9999 passed and 1 failed, so the failed count has to be read with
  // it.
  std::snprintf(text, sizeof text, "%.1f %%", 100.0 * double(passed) / double(passed + failed));
  return text;
}

// Leaves the kind out of the rows, as every row here is of the same one; this gives the eight
// cells the heads name.
ReportTable ProgramTable(const ResultTally& tally) {
  ReportTable table{text::ReportYieldTitle,
                    {text::ReportHeadFile, text::ReportHeadChip, text::ReportHeadPassed, text::ReportHeadUnverified,
                     text::ReportHeadFailed, text::ReportHeadFirstSerial, text::ReportHeadLastSerial,
                     text::ReportHeadLastTime},
                    {Column::Text, Column::Word, Column::Number, Column::Number, Column::Number, Column::Number,
                     Column::Number, Column::Time},
                    {}};
  for (const auto& [key, run] : tally.Runs())
    if (key.kind == ProgramKind) table.rows.push_back(RunRow(tally, key, run, false, true));
  return table;
}

// The other runs alone are never unverified: their table has no such
// column. The CSV's one table has it for its program runs.
ReportTable RunTable(const ResultTally& tally, bool withKind) {
  ReportTable table{text::ReportOthersTitle,
                    {text::ReportHeadSteps, text::ReportHeadFile, text::ReportHeadChip, text::ReportHeadPassed},
                    {Column::Word, Column::Text, Column::Word, Column::Number},
                    {}};
  // The extra column has to go in now, between the passed and the failed, because RunRow puts its
  // cell there. The table has nine columns with it and eight without.
  if (withKind) {
    table.heads.push_back(text::ReportHeadUnverified);
    table.columns.push_back(Column::Number);
  }
  table.heads.insert(table.heads.end(), {text::ReportHeadFailed, text::ReportHeadFirstSerial,
                                         text::ReportHeadLastSerial, text::ReportHeadLastTime});
  table.columns.insert(table.columns.end(), {Column::Number, Column::Number, Column::Number, Column::Time});
  // Two passes over the same runs put the program runs before the others and keep the tally's
  // order within each group. Without `withKind` the first pass is skipped, and the program runs
  // are left to ProgramTable.
  for (const bool program : {true, false}) {
    if (program && !withKind) continue;
    for (const auto& [key, run] : tally.Runs())
      if ((key.kind == ProgramKind) == program) table.rows.push_back(RunRow(tally, key, run, true, withKind));
  }
  return table;
}

// The message is a Text column, since it can be long and may be broken anywhere; the count comes
// first to be read down the column.
ReportTable FailureTable(const ResultTally& tally) {
  ReportTable table{text::ReportFailuresTitle,
                    {text::ReportHeadFailedCount, text::ReportHeadSteps, text::ReportHeadMessage},
                    {Column::Number, Column::Word, Column::Text},
                    {}};
  for (const FailureCount& failure : tally.Failures())
    table.rows.push_back({CountText(failure.count), failure.kind, failure.message});
  return table;
}

ReportTable StoppedTable(const ResultTally& tally) {
  ReportTable table{text::CliReportStopped,
                    {text::ReportHeadSteps, text::ReportHeadFile, text::ReportHeadChip, text::ReportHeadStopped},
                    {Column::Word, Column::Text, Column::Word, Column::Number},
                    {}};
  // Runs that no stop ended are passed over, so the table can have heads and no rows.
  for (const auto& [key, run] : tally.Runs())
    if (run.stopped > 0) table.rows.push_back({key.kind, key.file.value_or(""), key.chip, CountText(run.stopped)});
  return table;
}

// The count covers all the file's numbers, also those of runs that RunsText cuts off.
ReportTable SerialTable(const ResultTally& tally) {
  ReportTable table{text::ReportSerialTitle,
                    {text::ReportHeadFile, text::ReportHeadNumbers, text::ReportHeadRuns},
                    {Column::Text, Column::Number, Column::Text},
                    {}};
  for (const auto& [file, ranges] : tally.Serials())
    table.rows.push_back({file, CountText(ranges.Count()), RunsText(ranges)});
  return table;
}

// The yield is of the chips programmed without an error, the unverified
// among them, as the station's Uzysk.
ReportTable StationTable(const ResultTally& tally) {
  ReportTable table{text::ReportStationsTitle,
                    {text::ReportHeadStation, text::ReportHeadPassed, text::ReportHeadUnverified,
                     text::ReportHeadFailed, text::ReportHeadYield, text::ReportHeadFirstTime,
                     text::ReportHeadLastTime},
                    {Column::Word, Column::Number, Column::Number, Column::Number, Column::Number, Column::Time,
                     Column::Time},
                    {}};
  // Passed is shown without the unverified, but the yield is worked out with them: 100 passed, 10
  // of them unverified, and 5 failed give 90, 10, 5 and "95.2 %".
  for (const auto& [name, station] : tally.Stations())
    table.rows.push_back({name, CountText(VerifiedOf(station.passed, station.unverified)),
                          CountText(station.unverified), CountText(station.failed),
                          YieldText(station.passed, station.failed), tally.Clock().Text(station.first.value_or(0)),
                          tally.Clock().Text(station.last.value_or(0))});
  return table;
}

ReportTable BucketTable(const ShiftBuckets& buckets) {
  ReportTable table{PeriodName(buckets.period),
                    {text::ReportHeadPeriod, text::ReportHeadPassed, text::ReportHeadUnverified,
                     text::ReportHeadFailed, text::ReportHeadYield},
                    {Column::Time, Column::Number, Column::Number, Column::Number, Column::Number},
                    {}};
  // A bucket's start is a wall time already, so it goes to WallText without a clock. The hour is
  // shown for hourly periods only; longer ones are named by their date.
  for (const Bucket& bucket : buckets.buckets)
    table.rows.push_back({WallText(bucket.start, buckets.period == Period::Hour),
                          CountText(VerifiedOf(bucket.passed, bucket.unverified)), CountText(bucket.unverified),
                          CountText(bucket.failed), YieldText(bucket.passed, bucket.failed)});
  return table;
}

}  // namespace yelk::report
