// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_serials.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace yelk::cli {

namespace {

// The first of the round's numbers: the row's next_free before the update,
// or --serial-start for a new row. One statement that both engines know (an
// upsert with RETURNING), committed on its own: the row is locked only while
// the server runs it, never across a round trip to a station. A row whose
// numbers would not fit the field is left alone and returns nothing.
constexpr const char* AdvanceRow =
    "INSERT INTO yelkisp_serials(name, next_free) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET next_free = "
    "yelkisp_serials.next_free + ? WHERE yelkisp_serials.next_free <= ? RETURNING next_free - ?";
constexpr const char* CreateRow =
    "INSERT INTO yelkisp_serials(name, next_free) VALUES(?, ?) ON CONFLICT(name) DO NOTHING";
constexpr const char* ReadRow = "SELECT next_free FROM yelkisp_serials WHERE name = ?";

}  // namespace

DatabaseSerials::DatabaseSerials(FloorDatabase& database, std::string name, std::uint64_t start)
    : m_database(database), m_name(std::move(name)), m_start(start) {
  const QString row = QString::fromStdString(m_name);
  m_database.TryAndRollBack([&] {
    m_database.Run(CreateRow, {row, qlonglong(m_start)});
    m_database.Run("UPDATE yelkisp_serials SET next_free = next_free WHERE name = ?", {row});
  });
}

// A round whose numbers do not fit the field uses nothing up: the command
// ends with its usage error.
std::uint64_t DatabaseSerials::Reserve(const SerialField& field, std::size_t count) {
  const auto began = std::chrono::steady_clock::now();
  const QString row = QString::fromStdString(m_name);
  const auto amount = qlonglong(count);
  const auto largest = std::min<std::uint64_t>(LargestSerial(field), INT64_MAX);
  if (count - 1 > largest) CheckRoundNumbers(field, 0, count);
  const auto lastFirst = largest - (count - 1);  // the highest first number that fits
  const auto refuse = [&] {  // the row's numbers (or a new row's) do not fit: the usage error
    QSqlQuery& current = m_database.Run(ReadRow, {row});
    const std::uint64_t next = current.next() ? std::uint64_t(current.value(0).toLongLong()) : m_start;
    current.finish();
    CheckRoundNumbers(field, next, count);
  };
  if (m_start > lastFirst) refuse();  // unless the row is there already
  QSqlQuery& advanced =
      m_database.Run(AdvanceRow, {row, qlonglong(m_start + count), amount, qlonglong(lastFirst), amount});
  const bool reserved = advanced.next();
  const std::uint64_t first = reserved ? std::uint64_t(advanced.value(0).toLongLong()) : 0;
  advanced.finish();
  if (!reserved) refuse();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  char line[96];
  std::snprintf(line, sizeof line, "reserved %zu numbers from %llu in %.3f ms", count,
                static_cast<unsigned long long>(first), ms);
  m_database.Trace(line);
  return first;
}

}  // namespace yelk::cli
