// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// report: what the stations recorded, from their logs (--log, repeated) or
// the stations' database (--db), summed up the same way whichever it is.
// The yield per file and chip counts program runs only; verify, erase,
// blank and run results are shown apart; then the failures by message. A
// table to read, or one CSV table (--csv; the failures with --failures). The
// database is opened read-only: a mistyped path or an empty database is an
// error, never created. A damaged log line is named and left out.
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
#include "common/texts.h"
#include "production/database/floor_database.h"
#include "report/database_source.h"
#include "report/log_reader.h"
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
      line += (i > 0 ? "  " : "") + (table.numeric[i] ? pad + cell : cell + (i + 1 < row.size() ? pad : ""));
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

void ReadLogs(const std::vector<std::string>& logs, report::ResultTally& tally) {
  const auto add = [&tally](const report::ResultRecord& record) { tally.Add(record); };
  for (const std::string& log : logs) TellDamage(report::LogReader::Read(log, report::StationOfLog(log), add));
}

void ReadDatabase(const std::string& target, report::ResultTally& tally) {
  if (target.empty()) ThrowUsage(text::CliDbRequired, "");
  production::FloorDatabase database(ParseDatabaseTarget(target), false, production::DatabaseAccess::ReadOnly);
  report::ReadDatabaseResults(database, tally.Filter(), [&tally](const report::ResultRecord& record) { tally.Add(record); });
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
  static int argc = 1;
  static char name[] = "yelkisp-cli";
  static char* argv[] = {name, nullptr};
  const auto app = QCoreApplication::instance() ? nullptr : std::make_unique<QCoreApplication>(argc, argv);
  report::ResultTally tally(filter.filter, clock);
  if (target) ReadDatabase(*target, tally);
  else ReadLogs(logs, tally);
  const bool empty = tally.Failures().empty() && (failuresOnly || tally.Empty());
  if (csv) PrintCsv(failuresOnly ? report::FailureTable(tally) : report::RunTable(tally, true));
  if (empty)
    (csv ? std::cerr << text::CliProgram << ": " : std::cout)
        << (target ? text::CliReportEmpty : text::CliReportEmptyLog) << filter.described << '\n';
  if (!csv && !empty) PrintTextReport(tally, failuresOnly);
  std::cout << std::flush;
  return ExitOk;
}

}  // namespace yelk::cli
