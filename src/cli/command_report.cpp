// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// report: what the stations recorded in the database. The yield per file and
// chip counts program runs only; verify, erase, blank and run results are
// shown apart; then the failures by message. A table to read, or one CSV
// table (--csv; the failures with --failures). The database is opened
// read-only: a mistyped path or an empty database is an error, never created.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

namespace yelk::cli {

namespace {

using Row = std::vector<std::string>;

// A program run has "program" among its steps; a file and an erase together
// mark one too (a run that ended while erasing, where the steps hold what
// ran): verify has a file but no erase, erase, blank and run no file.
constexpr const char* RunKind =
    "CASE WHEN steps LIKE '%\"program\"%' OR (file IS NOT NULL AND steps LIKE '%\"erase\"%') THEN 'program' "
    "ELSE steps END";
constexpr const char* ProgramKind = "program";

enum class Cell { Text, Time, Steps };

struct Filter {
  QStringList conditions;
  QVariantList values;
  std::string described;  // " (--since 2026-05-01, --station line-2)", or empty
  QString Where(const QString& more = {}) const {
    QStringList all = conditions;
    if (!more.isEmpty()) all << more;
    return all.isEmpty() ? QString() : " WHERE " + all.join(" AND ");
  }
};

// --since is the start of that day where the times are shown: local, or UTC.
Filter FilterFrom(const Arguments& arguments, const FloorDatabase& database, bool utc) {
  Filter filter;
  if (const auto since = arguments.Value("--since")) {
    const QDate day = QDate::fromString(QString::fromStdString(*since), "yyyy-MM-dd");
    if (!day.isValid()) ThrowUsage(text::CliBadSince, *since);
    const QDateTime start = utc ? QDateTime(day, QTime(0, 0), QTimeZone::utc()) : QDateTime(day, QTime(0, 0));
    filter.conditions << "time >= " + database.TimeValue();
    filter.values << start.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
    filter.described += " (--since " + *since;
  }
  if (const auto station = arguments.Value("--station")) {
    filter.conditions << "station = ?";
    filter.values << QString::fromStdString(*station);
    filter.described += (filter.described.empty() ? " (" : ", ") + std::string("--station ") + *station;
  }
  if (!filter.described.empty()) filter.described += ")";
  return filter;
}

// ISO 8601 with the zone: "2026-05-04T17:02:11.384+02:00", or "...Z" in UTC.
std::string TimeText(const QVariant& value, bool utc) {
  QDateTime time = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                          : QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
  if (!time.isValid()) return value.toString().toStdString();
  if (utc) return time.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz").toStdString() + "Z";
  time = time.toLocalTime();
  const int offset = time.offsetFromUtc() / 60;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
  return time.toString("yyyy-MM-ddTHH:mm:ss.zzz").toStdString() + zone;
}

// ["verify"] as verify, ["erase","blank"] as "erase, blank".
std::string StepsText(const QString& steps) {
  const QJsonDocument parsed = QJsonDocument::fromJson(steps.toUtf8());
  if (!parsed.isArray()) return steps.toStdString();
  QStringList names;
  for (const QJsonValue& step : parsed.array()) names << step.toString();
  return names.join(", ").toStdString();
}

std::vector<Row> Rows(FloorDatabase& database, const QString& sql, const Filter& filter,
                      const std::vector<Cell>& cells, bool utc) {
  QSqlQuery& query = database.Run(sql, filter.values);
  std::vector<Row> rows;
  while (query.next()) {
    Row row;
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const QVariant value = query.value(int(column));
      if (value.isNull()) row.emplace_back();
      else if (cells[column] == Cell::Time) row.push_back(TimeText(value, utc));
      else if (cells[column] == Cell::Steps) row.push_back(StepsText(value.toString()));
      else row.push_back(value.toString().toStdString());
    }
    rows.push_back(std::move(row));
  }
  query.finish();
  return rows;
}

std::size_t Width(const std::string& text) {
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Columns as wide as their widest cell; numbers to the right.
void PrintTable(const Row& heads, const std::vector<Row>& rows, const std::vector<bool>& numeric) {
  std::vector<std::size_t> widths;
  for (const std::string& head : heads) widths.push_back(Width(head));
  for (const Row& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i].empty() ? "-" : row[i]));
  const auto print = [&](const Row& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string cell = row[i].empty() ? "-" : row[i];
      const std::string pad(widths[i] - Width(cell), ' ');
      line += (i > 0 ? "  " : "") + (numeric[i] ? pad + cell : cell + (i + 1 < row.size() ? pad : ""));
    }
    std::cout << line << '\n';
  };
  print(heads);
  for (const Row& row : rows) print(row);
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

void PrintCsv(const Row& heads, const std::vector<Row>& rows) {
  const auto print = [](const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) std::cout << (i > 0 ? "," : "") << CsvCell(row[i]);
    std::cout << '\n';
  };
  print(heads);
  for (const Row& row : rows) print(row);
}

struct Report {
  std::vector<Row> programRuns, otherRuns, failures;
};

Report Gather(FloorDatabase& database, const Filter& filter, bool utc) {
  const QString kind = RunKind;
  const std::vector<Row> runs = Rows(
      database,
      "SELECT " + kind + ", file, chip, SUM(CASE WHEN ok THEN 1 ELSE 0 END), SUM(CASE WHEN ok THEN 0 ELSE 1 END), "
      "MIN(serial), MAX(serial), MAX(time) FROM yelkisp_results" + filter.Where() + " GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
      filter, {Cell::Steps, Cell::Text, Cell::Text, Cell::Text, Cell::Text, Cell::Text, Cell::Text, Cell::Time}, utc);
  Report report;
  for (const Row& run : runs) {
    if (run[0] == ProgramKind) report.programRuns.push_back(Row(run.begin() + 1, run.end()));
    else report.otherRuns.push_back(run);
  }
  report.failures = Rows(database,
                         "SELECT COUNT(*), " + kind + ", message FROM yelkisp_results" + filter.Where("NOT ok") +
                             " GROUP BY 2, 3 ORDER BY 1 DESC, 2, 3",
                         filter, {Cell::Text, Cell::Steps, Cell::Text}, utc);
  return report;
}

const Row ProgramHeads = {"file", "chip", "passed", "failed", "first serial", "last serial", "last time"};
const Row RunHeads = {"steps", "file", "chip", "passed", "failed", "first serial", "last serial", "last time"};
const Row FailureHeads = {"failed", "steps", "message"};

// One table: every run with its kind first, or the failures.
void PrintCsvReport(const Report& report, bool failuresOnly) {
  if (failuresOnly) return PrintCsv(FailureHeads, report.failures);
  std::vector<Row> runs;
  for (const Row& run : report.programRuns) {
    runs.push_back({ProgramKind});
    runs.back().insert(runs.back().end(), run.begin(), run.end());
  }
  runs.insert(runs.end(), report.otherRuns.begin(), report.otherRuns.end());
  PrintCsv(RunHeads, runs);
}

void PrintTextReport(const Report& report, bool failuresOnly) {
  bool first = true;
  const auto table = [&](const char* title, const Row& heads, const std::vector<Row>& rows,
                         const std::vector<bool>& numeric) {
    if (rows.empty()) return;
    std::cout << (first ? "" : "\n") << title << '\n';
    PrintTable(heads, rows, numeric);
    first = false;
  };
  if (!failuresOnly) {
    table(text::CliReportYield, ProgramHeads, report.programRuns, {false, false, true, true, true, true, false});
    table(text::CliReportOthers, RunHeads, report.otherRuns, {false, false, false, true, true, true, true, false});
  }
  table(text::CliReportFailures, FailureHeads, report.failures, {true, false, false});
}

}  // namespace

int RunReport(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, OptionsOf("report"));
  RequirePositional(arguments, 0, 0);
  const auto target = arguments.Value("--db");
  if (!target || target->empty()) ThrowUsage(text::CliDbRequired, "");
  const bool utc = arguments.Has("--utc"), failuresOnly = arguments.Has("--failures"), csv = arguments.Has("--csv");
  static int argc = 1;
  static char name[] = "yelkisp-cli";
  static char* argv[] = {name, nullptr};
  const auto app = QCoreApplication::instance() ? nullptr : std::make_unique<QCoreApplication>(argc, argv);
  FloorDatabase database(ParseDatabaseTarget(*target), false, DatabaseAccess::ReadOnly);
  const Filter filter = FilterFrom(arguments, database, utc);
  const Report report = Gather(database, filter, utc);
  const bool empty = report.failures.empty() && (failuresOnly || (report.programRuns.empty() && report.otherRuns.empty()));
  if (csv) PrintCsvReport(report, failuresOnly);
  if (empty) (csv ? std::cerr << text::CliProgram << ": " : std::cout) << text::CliReportEmpty << filter.described << '\n';
  if (!csv && !empty) PrintTextReport(report, failuresOnly);
  std::cout << std::flush;
  return ExitOk;
}

}  // namespace yelk::cli
