// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_outline.h"

#include <ctime>

#include "common/texts.h"
#include "report/report_charts.h"

namespace yelk::report {

namespace {

// The charts' own pixels: as wide as a page's text at 96 per inch.
constexpr double ChartWidth = 680;
constexpr double ChipsHeight = 250;
constexpr double YieldHeight = 200;
constexpr double FailureRowHeight = 24;
// Room for the axis and margins, added once to the height of the rows.
constexpr double FailureFrame = 50;

ReportBlock Paragraph(std::string text) {
  ReportBlock block;
  block.text = std::move(text);
  return block;
}

ReportBlock TableBlock(ReportTable table) {
  ReportBlock block;
  block.kind = ReportBlock::Kind::Table;
  block.table = std::move(table);
  return block;
}

// A null chart adds no block, so callers can pass on whatever the chart builders return without
// looking.
void AddChart(ReportSection& section, const char* name, std::string caption, std::unique_ptr<QChart> chart,
              double height, std::vector<LegendEntry> legend) {
  if (!chart) return;
  ReportBlock block;
  block.kind = ReportBlock::Kind::Chart;
  block.text = std::move(caption);
  block.chartName = name;
  // The picture takes over the chart and is shared, so a copy of the block refers to the same
  // chart.
  block.chart = std::make_shared<ChartPicture>(std::move(chart), QSizeF(ChartWidth, height));
  block.legend = std::move(legend);
  section.blocks.push_back(std::move(block));
}

std::string SourceText(const ReportSource& source) {
  // The database is named only when there are no logs; with both set, the logs win.
  if (source.logs.empty()) return text::ReportFromDatabase + source.database;
  std::string logs;
  for (const std::string& log : source.logs) logs += (logs.empty() ? "" : ", ") + log;
  return text::ReportFromLogs + logs;
}

// Every damaged line the reading named, and how many there were.
void AddDamage(ReportSection& section, const ReportSource& source) {
  for (const LogReading& reading : source.readings) {
    // A log without damage gets no paragraph. Elsewhere the count covers all damaged lines but the
    // list stops at MaxNamedDamage: with 50 damaged, the text says 50 and gives reasons for 20.
    if (reading.damaged == 0) continue;
    std::string lines = reading.path + ": " + std::to_string(reading.damaged) + text::ReportDamagedCount +
                        std::to_string(reading.lines) + ")";
    for (const DamagedLine& damaged : reading.named)
      lines += "; " + std::to_string(damaged.line) + ": " + damaged.reason;
    section.blocks.push_back(Paragraph(std::move(lines)));
  }
}

std::string MadeText(const ResultTally& tally) {
  // std::time counts seconds, the tally's clock takes milliseconds. The cast comes before the
  // multiplication, so that the product is formed in Millis and not in time_t.
  const Millis now = Millis(std::time(nullptr)) * 1000;
  return text::ReportMadeAt + tally.Clock().Text(now);
}

ReportSection FirstSection(const ResultTally& tally, const ReportSource& source) {
  ReportSection section;
  section.heading = text::ReportAllStations.str();
  // The filter's text is joined straight to the source, so a filter that is not empty has to bring
  // its own separator.
  section.blocks.push_back(Paragraph(SourceText(source) + source.filter + ". " + MadeText(tally) + "."));
  AddDamage(section, source);
  // An empty tally still gives a section that says where the results were sought and that there
  // were none.
  if (tally.Empty()) section.blocks.push_back(Paragraph(text::ReportNothing.str()));
  // The order of the list is the order in the report. The loop takes each table by value because
  // the elements of a braced list are const and could not be moved into a block.
  for (ReportTable table : {StationTable(tally), ProgramTable(tally), RunTable(tally, false), FailureTable(tally),
                            StoppedTable(tally), SerialTable(tally)})
    if (!table.rows.empty()) section.blocks.push_back(TableBlock(std::move(table)));
  return section;
}

// The order of the blocks is fixed: the totals in words, the charts of runs, yield and failures,
// then the table of periods. A station without failures simply lacks that chart.
ReportSection StationSection(const std::string& name, const StationTally& station) {
  ReportSection section;
  section.heading = text::ReportStation + name;
  section.station = name;
  section.blocks.push_back(Paragraph(
      text::ReportHeadPassed + (": " + CountText(VerifiedOf(station.passed, station.unverified))) + ", " +
      text::ReportHeadUnverified + ": " + CountText(station.unverified) + ", " + text::ReportHeadFailed + ": " +
      CountText(station.failed) + ", " + text::ReportHeadYield + ": " + YieldText(station.passed, station.failed)));
  // Worked out once for both charts, their captions and the table, so that all of them speak of
  // the same periods.
  const ShiftBuckets buckets = BucketsOf(station);
  const std::string period = PeriodName(buckets.period) + (", " + BucketDays(buckets));
  AddChart(section, "chips", period, ChipsChart(buckets), ChipsHeight,
           {{PassedColour, text::ReportHeadPassed},
            {UnverifiedColour, text::ReportHeadUnverified},
            {FailedColour, text::ReportHeadFailed}});
  AddChart(section, "yield", text::ReportYieldOf.str() + period, YieldChart(buckets), YieldHeight,
           {{YieldColour, text::ReportHeadYield}});
  // Made before the chart because its height depends on their number: 3 bars give 50 + 24 * 3 =
  // 122, and a full set of 10 gives 290.
  const std::vector<FailureBar> bars = FailureBars(station.failures);
  AddChart(section, "failures", text::ReportFailuresOf.str(), FailuresChart(bars),
           FailureFrame + FailureRowHeight * double(bars.size()), {{FailureColour, text::ReportHeadFailedCount}});
  if (!buckets.buckets.empty()) section.blocks.push_back(TableBlock(BucketTable(buckets)));
  return section;
}

}  // namespace

// The section on all stations comes first and is there even when the tally has no station; the
// others follow in the order of Stations(). The charts are built during this call, and QChart
// rests on Qt's Graphics View, so a QApplication must exist by then.
ReportOutline OutlineOf(const ResultTally& tally, const ReportSource& source) {
  ReportOutline outline;
  outline.title = text::ReportTitle.str();
  outline.sections.push_back(FirstSection(tally, source));
  for (const auto& [name, station] : tally.Stations()) outline.sections.push_back(StationSection(name, station));
  return outline;
}

}  // namespace yelk::report
