// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// report: what the stations recorded in the database, per file and chip (the
// chips that passed and failed, the first and last serial number, the last
// time), then the failures by message; a table to read, or CSV with --csv.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_errors.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "production/database/floor_database.h"
#include "common/texts.h"

namespace yelk::cli {

namespace {

using Row = std::vector<std::string>;

struct Filter {
  QString where;  // " WHERE ..." or empty
  QVariantList values;
};

Filter FilterFrom(const Arguments& arguments, const FloorDatabase& database) {
  QStringList conditions;
  Filter filter;
  if (const auto since = arguments.Value("--since")) {
    if (!QDate::fromString(QString::fromStdString(*since), "yyyy-MM-dd").isValid())
      ThrowUsage(text::CliBadSince, *since);
    conditions << "time >= " + database.TimeValue();
    filter.values << QString::fromStdString(*since + "T00:00:00.000Z");
  }
  if (const auto station = arguments.Value("--station")) {
    conditions << "station = ?";
    filter.values << QString::fromStdString(*station);
  }
  if (!conditions.isEmpty()) filter.where = " WHERE " + conditions.join(" AND ");
  return filter;
}

// A time as the log writes it, whichever engine returned it.
std::string Text(const QVariant& value) {
  if (value.isNull()) return {};
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime().toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString();
  return value.toString().toStdString();
}

std::vector<Row> Rows(FloorDatabase& database, const QString& sql, const Filter& filter, int columns) {
  QSqlQuery& query = database.Run(sql, filter.values);
  std::vector<Row> rows;
  while (query.next()) {
    Row row;
    for (int column = 0; column < columns; ++column) row.push_back(Text(query.value(column)));
    rows.push_back(std::move(row));
  }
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

std::string CsvCell(const std::string& cell) {
  if (cell.find_first_of(",\"\n\r") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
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

}  // namespace

int RunReport(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, OptionsOf("report"));
  RequirePositional(arguments, 0, 0);
  const auto target = arguments.Value("--db");
  if (!target || target->empty()) ThrowUsage(text::CliDbRequired, "");
  static int argc = 1;
  static char name[] = "yelkisp-cli";
  static char* argv[] = {name, nullptr};
  const auto app = QCoreApplication::instance() ? nullptr : std::make_unique<QCoreApplication>(argc, argv);
  FloorDatabase database(ParseDatabaseTarget(*target), false);
  const Filter filter = FilterFrom(arguments, database);
  const std::vector<Row> chips = Rows(
      database,
      "SELECT file, chip, SUM(CASE WHEN ok THEN 1 ELSE 0 END), SUM(CASE WHEN ok THEN 0 ELSE 1 END), MIN(serial), "
      "MAX(serial), MAX(time) FROM yelkisp_results" + filter.where + " GROUP BY file, chip ORDER BY file, chip",
      filter, 7);
  const QString failedWhere = filter.where.isEmpty() ? " WHERE NOT ok" : filter.where + " AND NOT ok";
  const std::vector<Row> failures =
      Rows(database, "SELECT COUNT(*), message FROM yelkisp_results" + failedWhere +
                         " GROUP BY message ORDER BY COUNT(*) DESC, message", filter, 2);
  const Row chipHeads = {"file", "chip", "passed", "failed", "first serial", "last serial", "last time"};
  const Row failureHeads = {"failed", "message"};
  if (arguments.Has("--csv")) {
    PrintCsv(chipHeads, chips);
    std::cout << '\n';
    PrintCsv(failureHeads, failures);
  } else {
    PrintTable(chipHeads, chips, {false, false, true, true, true, true, false});
    std::cout << '\n';
    PrintTable(failureHeads, failures, {true, false});
  }
  std::cout << std::flush;
  return ExitOk;
}

}  // namespace yelk::cli
