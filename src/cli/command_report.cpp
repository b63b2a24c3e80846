// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// report: what the stations recorded, from their logs (--log, repeated) or
// the stations' database (--db), summed up the same way whichever it is.
// The yield per file and chip counts program runs only, those programmed
// without a verify in a column of their own beside the passed (verified)
// ones; verify, erase, blank and run results are shown apart; then the
// failures by message, and the runs a stop ended, which are neither passed
// nor failed. A table to read, or one CSV table (--csv; the failures with
// --failures). The database is opened read-only: a mistyped path or an
// empty database is an error, never created. A damaged log line is named and left out. --html and
// --pdf write the same with each station's charts, as a page and a PDF.
#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_errors.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/report_database.h"
#include "common/texts.h"
#include "files/safe_file_write.h"
#include "production/database/floor_database.h"
#include "report/database_source.h"
#include "report/log_reader.h"
#include "report/report_page.h"
#include "report/report_pdf.h"
#include "report/report_tables.h"

namespace yelk::cli {

namespace {

using report::ReportTable;
using Row = std::vector<std::string>;

struct Filter {
  report::ReportFilter filter;
  std::string described;  // " (--since 2026-05-01, --station line-2)", or empty
};

// --since is the start of that day where the times are shown: local, or UTC.
Filter FilterFrom(const Arguments& arguments, const report::ReportClock& clock) {
  Filter filter;
  if (const auto since = arguments.Value("--since")) {
    filter.filter.since = clock.DayStart(*since);
    if (!filter.filter.since) ThrowUsage(text::CliBadSince, *since);
    filter.described += " (--since " + *since;
  }
  if (const auto station = arguments.Value("--station")) {
    filter.filter.station = *station;
    filter.described += (filter.described.empty() ? " (" : ", ") + std::string("--station ") + *station;
  }
  if (!filter.described.empty()) filter.described += ")";
  return filter;
}

std::size_t Width(const std::string& text) {
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Columns as wide as their widest cell; numbers to the right.
void PrintTable(const ReportTable& table) {
  std::vector<std::size_t> widths;
  for (const std::string& head : table.heads) widths.push_back(Width(head));
  for (const Row& row : table.rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i].empty() ? "-" : row[i]));
  const auto print = [&](const Row& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string cell = row[i].empty() ? "-" : row[i];
      const std::string pad(widths[i] - Width(cell), ' ');
      line += (i > 0 ? "  " : "") + (table.columns[i] == report::Column::Number ? pad + cell : cell + (i + 1 < row.size() ? pad : ""));
    }
    std::cout << line << '\n';
  };
  print(table.heads);
  for (const Row& row : table.rows) print(row);
}

// A spreadsheet takes a cell that starts with = + - @ (or a tab or CR before
// one) for a formula: a leading quote keeps it text.
std::string CsvCell(const std::string& cell) {
  const bool formula = !cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos;
  const std::string text = formula ? "'" + cell : cell;
  if (!formula && text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

void PrintCsv(const ReportTable& table) {
  const auto print = [](const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) std::cout << (i > 0 ? "," : "") << CsvCell(row[i]);
    std::cout << '\n';
  };
  print(table.heads);
  for (const Row& row : table.rows) print(row);
}

void PrintTextReport(const report::ResultTally& tally, bool failuresOnly) {
  bool first = true;
  const auto print = [&](const ReportTable& table) {
    if (table.rows.empty()) return;
    std::cout << (first ? "" : "\n") << table.title << '\n';
    PrintTable(table);
    first = false;
  };
  if (!failuresOnly) {
    print(report::ProgramTable(tally));
    print(report::RunTable(tally, false));
  }
  print(report::FailureTable(tally));
  if (!failuresOnly) print(report::StoppedTable(tally));
}

// Each damaged line by its number, up to the first few, then the count.
void TellDamage(const report::LogReading& reading) {
  for (const report::DamagedLine& damaged : reading.named)
    std::cerr << text::CliProgram << ": " << reading.path << ':' << damaged.line << ": " << text::ReportDamagedLine
              << damaged.reason << '\n';
  if (reading.damaged > 0)
    std::cerr << text::CliProgram << ": " << reading.path << ": " << reading.damaged << text::ReportDamagedCount
              << reading.lines << ")\n";
}

void ReadLogs(const std::vector<std::string>& logs, report::ResultTally& tally, report::ReportSource& source) {
  const auto add = [&tally](const report::ResultRecord& record) { tally.Add(record); };
  for (const std::string& log : logs) {
    source.readings.push_back(report::LogReader::Read(log, report::StationOfLog(log), add));
    TellDamage(source.readings.back());
  }
  source.logs = logs;
}

// The rows are counted on the database's thread into a tally of its own: a
// thread left behind by the deadline never writes into this one's.
void ReadDatabase(const std::string& target, report::ResultTally& tally, report::ReportSource& source) {
  if (target.empty()) ThrowUsage(text::CliDbRequired, "");
  const production::DatabaseTarget parsed = ParseDatabaseTarget(target);
  const auto counted = std::make_shared<report::ResultTally>(tally);
  ReadReportDatabase(parsed, [counted](production::FloorDatabase& database) {
    report::ReadDatabaseResults(database, counted->Filter(),
                                [&tally = *counted](const report::ResultRecord& record) { tally.Add(record); });
  });
  tally = std::move(*counted);
  source.database = parsed.shown;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  production::CheckWrite(
      WriteWholeFileSafely(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())), path);
}

// The charts need a GUI application; one without a display draws them
// offscreen, unless the user chose a platform.
std::unique_ptr<QCoreApplication> ReportApp(bool charts) {
  static int argc = 1;
  static char name[] = "yelkisp-cli";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return nullptr;
  if (!charts) return std::make_unique<QCoreApplication>(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QApplication>(argc, argv);
}

void WriteLooks(const Arguments& arguments, const report::ResultTally& tally, const report::ReportSource& source) {
  const report::ReportOutline outline = report::OutlineOf(tally, source);
  if (const auto html = arguments.Value("--html")) WriteFile(*html, report::ReportPage(outline));
  if (const auto pdf = arguments.Value("--pdf")) WriteFile(*pdf, report::ReportPdf(outline).toStdString());
}

}  // namespace

int RunReport(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, OptionsOf("report"));
  RequirePositional(arguments, 0, 0);
  const auto target = arguments.Value("--db");
  const std::vector<std::string> logs = arguments.Values("--log");
  if (target && !logs.empty()) ThrowUsage(text::CliLogOrDb, "");
  if (!target && logs.empty()) ThrowUsage(text::CliDbOrLogRequired, "");
  const bool utc = arguments.Has("--utc"), failuresOnly = arguments.Has("--failures"), csv = arguments.Has("--csv");
  const report::ReportClock clock(utc);
  const Filter filter = FilterFrom(arguments, clock);
  const bool looks = arguments.Has("--html") || arguments.Has("--pdf");
  for (const char* option : {"--html", "--pdf"})
    if (arguments.Has(option) && arguments.Value(option)->empty()) ThrowUsage(text::CliMissingValue, option);
  const auto app = ReportApp(looks);
  report::ResultTally tally(filter.filter, clock);
  report::ReportSource source;
  source.filter = filter.described;
  if (target) ReadDatabase(*target, tally, source);
  else ReadLogs(logs, tally, source);
  const bool empty = tally.Failures().empty() && (failuresOnly || tally.Empty());
  if (looks) WriteLooks(arguments, tally, source);
  if (csv) PrintCsv(failuresOnly ? report::FailureTable(tally) : report::RunTable(tally, true));
  if (empty)
    (csv || looks ? std::cerr << text::CliProgram << ": " : std::cout)
        << (target ? text::CliReportEmpty : text::CliReportEmptyLog) << filter.described << '\n';
  if (!csv && !looks && !empty) PrintTextReport(tally, failuresOnly);
  std::cout << std::flush;
  return ExitOk;
}

}  // namespace yelk::cli
