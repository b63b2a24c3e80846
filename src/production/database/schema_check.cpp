// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/schema_check.h"

#include <QString>
#include <map>
#include <vector>

#include "production/database/floor_database.h"

namespace yelk::production {

namespace {

// Compares a database's tables with the list of columns this program writes and words the first
// difference. For each table in Written, FirstSchemaDifference reads the real columns with
// ColumnsOf and looks up the expected ones by name. Columns beyond the list are ignored, and a
// table that does not exist yields no columns, so it is reported through its first expected column
// as missing. Types must match by name on PostgreSQL, but only by affinity on SQLite.
struct Column {
  const char* name;
  const char* type;  // as PostgreSQL's format_type names it
  int since = 1;     // the version of the tables that added it
};

struct Table {
  const char* name;
  std::vector<Column> columns;
};

// The columns as the program creates them; `time` is TEXT on SQLite.
std::vector<Table> Written(bool postgres) {
  const char* time = postgres ? "timestamp with time zone" : "text";
  return {
      {"yelkisp_schema", {{"version", "integer"}}},
      {"yelkisp_serials", {{"name", "text"}, {"next_free", "bigint"}}},
      {"yelkisp_results",
       {{"id", "text"}, {"time", time}, {"station", "text"}, {"port", "text"}, {"chip", "text"}, {"file", "text"},
        {"sum", "text"}, {"crc", "text"}, {"serial", "bigint"}, {"steps", "text"}, {"ok", "boolean"},
        {"message", "text"}, {"seconds", "double precision"}, {"image_sum", "text", 2}, {"image_crc", "text", 2},
        {"stopped", "boolean", 3}}},
  };
}

// SQLite keeps what a column's declared type makes of a value (its
// affinity), by SQLite's own rules; INTEGER there holds 64 bits.
QString Affinity(QString declared) {
  declared = declared.toUpper();
  // The order of the tests is SQLite's own and decides when several match: FLOATING POINT holds
  // INT and is INTEGER, not REAL. BOOLEAN matches none and ends as NUMERIC.
  if (declared.contains("INT")) return "INTEGER";
  if (declared.contains("CHAR") || declared.contains("CLOB") || declared.contains("TEXT")) return "TEXT";
  if (declared.isEmpty() || declared.contains("BLOB")) return "BLOB";
  if (declared.contains("REAL") || declared.contains("FLOA") || declared.contains("DOUB")) return "REAL";
  return "NUMERIC";
}

std::map<QString, QString> ColumnsOf(FloorDatabase& database, bool postgres, const char* table) {
  // to_regclass gives null for an unknown table where a cast would raise an error. Dropped columns
  // stay in pg_attribute and system columns have numbers below 1, so both are filtered out.
  // format_type includes the modifier: character varying(20) does not pass for text.
  QSqlQuery& query = database.Run(postgres ? "SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                             "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped"
                                           : "SELECT name, type FROM pragma_table_info(?)",
                                  {QString(table)});
  std::map<QString, QString> columns;
  while (query.next()) columns[query.value(0).toString()] = query.value(1).toString();
  query.finish();
  return columns;
}

}  // namespace

std::string FirstSchemaDifference(FloorDatabase& database, bool postgres, int version) {
  for (const Table& table : Written(postgres)) {
    const std::map<QString, QString> found = ColumnsOf(database, postgres, table.name);
    for (const Column& column : table.columns) {
      // Tables of version 2 are checked for image_sum and image_crc but not for stopped, which
      // came with 3.
      if (column.since > version) continue;
      const std::string where = std::string(table.name) + "." + column.name;
      const auto it = found.find(column.name);
      if (it == found.end()) return where + " is missing";
      // On SQLite a column declared VARCHAR(20) passes for text and INT for bigint, since each
      // pair shares an affinity.
      const bool same = postgres ? it->second == column.type : Affinity(it->second) == Affinity(column.type);
      if (!same) return where + " is " + it->second.toStdString() + ", not " + column.type;
    }
  }
  return {};
}

}  // namespace yelk::production
