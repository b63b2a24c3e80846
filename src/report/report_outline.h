// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a report to look at holds, in order, before it is rendered as a page
// or a PDF: a first section with what was read and the tables of every
// station together, then a section per station (on a page of its own on
// paper) with its counts, its charts and its periods' table.
#include <QColor>
#include <memory>
#include <string>
#include <vector>

#include "report/chart_picture.h"
#include "report/log_reader.h"
#include "report/report_tables.h"

namespace yelk::report {

// What the report was made from, for its head.
struct ReportSource {
  std::vector<std::string> logs;  // the paths read, or none for a database
  std::string database;           // the target without its password
  std::string filter;             // " (--since 2026-05-04, --station line-2)", or empty
  std::vector<LogReading> readings;  // of the logs: their damaged lines
};

struct LegendEntry {
  QColor colour;
  std::string name;
};

struct ReportBlock {
  enum class Kind { Paragraph, Table, Chart } kind = Kind::Paragraph;
  std::string text;  // a paragraph, or a chart's caption
  ReportTable table;
  std::string chartName;  // "chips", "yield", "failures"
  std::shared_ptr<ChartPicture> chart;
  std::vector<LegendEntry> legend;
};

struct ReportSection {
  std::string heading;
  std::string station;  // empty for the first section
  std::vector<ReportBlock> blocks;
};

struct ReportOutline {
  std::string title;
  std::vector<ReportSection> sections;
};

ReportOutline OutlineOf(const ResultTally& tally, const ReportSource& source);

}  // namespace yelk::report
