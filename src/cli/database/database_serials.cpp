// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/database/database_serials.h"

#include <chrono>
#include <cstdio>

namespace yelk::cli {

namespace {

// The first of the round's numbers: the row's next_free before the update,
// or --serial-start for a new row, in one statement that both engines know
// (an upsert with RETURNING); the update takes the row's lock.
constexpr const char* AdvanceRow =
    "INSERT INTO yelkisp_serials(name, next_free) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET next_free = "
    "yelkisp_serials.next_free + ? RETURNING next_free - ?";
constexpr const char* CreateRow =
    "INSERT INTO yelkisp_serials(name, next_free) VALUES(?, ?) ON CONFLICT(name) DO NOTHING";

}  // namespace

DatabaseSerials::DatabaseSerials(FloorDatabase& database, std::string name, std::uint64_t start)
    : m_database(database), m_name(std::move(name)), m_start(start) {
  const QString row = QString::fromStdString(m_name);
  m_database.TryAndRollBack([&] {
    m_database.Run(CreateRow, {row, qlonglong(m_start)});
    m_database.Run("UPDATE yelkisp_serials SET next_free = next_free WHERE name = ?", {row});
  });
}

// A round whose numbers do not fit the field is rolled back: nothing is used
// up, and the command ends with its usage error.
std::uint64_t DatabaseSerials::Reserve(const SerialField& field, std::size_t count) {
  const auto began = std::chrono::steady_clock::now();
  const QString row = QString::fromStdString(m_name);
  const auto amount = qlonglong(count);
  std::uint64_t first = 0;
  m_database.InTransaction([&] {
    const auto newRowNext = qlonglong(m_start + count);
    QSqlQuery& advanced = m_database.Run(AdvanceRow, {row, newRowNext, amount, amount});
    if (!advanced.next()) throw DatabaseError(m_database.Failure("no row " + m_name));
    first = std::uint64_t(advanced.value(0).toLongLong());
    advanced.finish();
    CheckRoundNumbers(field, first, count);
  });
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  char line[96];
  std::snprintf(line, sizeof line, "reserved %zu numbers from %llu in %.3f ms", count,
                static_cast<unsigned long long>(first), ms);
  m_database.Trace(line);
  return first;
}

}  // namespace yelk::cli
