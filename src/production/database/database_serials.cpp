// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_serials.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "common/texts.h"

namespace yelk::production {

namespace {

// The first of the round's numbers: the row's next_free before the update,
// or --serial-start for a new row. One statement that both engines know (an
// upsert with RETURNING), committed on its own: the row is locked only while
// the server runs it, never across a round trip to a station. The row moves
// only when its value is a whole number from 0 to the highest first number
// that fits, so the sum can neither wrap nor (SQLite) turn into a REAL: any
// other row is left alone and returns nothing. %1: the engine's test that
// the stored value is an integer (SQLite keeps whatever a hand put there).
constexpr const char* AdvanceOrCreateRow =
    "INSERT INTO yelkisp_serials(name, next_free) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET next_free = "
    "yelkisp_serials.next_free + ? WHERE yelkisp_serials.next_free BETWEEN 0 AND ?%1 RETURNING next_free - ?";
// The same for a start that could not begin a new row: an existing row only.
constexpr const char* AdvanceRow =
    "UPDATE yelkisp_serials SET next_free = next_free + ? WHERE name = ? AND next_free BETWEEN 0 AND ?%1 "
    "RETURNING next_free - ?";
constexpr const char* CreateRow =
    "INSERT INTO yelkisp_serials(name, next_free) VALUES(?, ?) ON CONFLICT(name) DO NOTHING";
constexpr const char* ReadRow = "SELECT next_free FROM yelkisp_serials WHERE name = ?";

QString WithIntegerTest(const char* sql, bool postgres) {
  return QString(sql).arg(postgres ? "" : " AND typeof(yelkisp_serials.next_free) = 'integer'");
}

bool IsWholeNumber(const QVariant& value) {
  const int type = value.typeId();
  return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong ||
         type == QMetaType::UInt;
}

}  // namespace

DatabaseSerials::DatabaseSerials(FloorDatabase& database, std::string name, std::uint64_t start)
    : m_database(database), m_name(std::move(name)), m_start(start) {
  const QString row = QString::fromStdString(m_name);
  m_database.TryAndRollBack([&] {
    m_database.Run(CreateRow, {row, qlonglong(std::min<std::uint64_t>(m_start, INT64_MAX))});
    m_database.Run("UPDATE yelkisp_serials SET next_free = next_free WHERE name = ?", {row});
  });
}

// A round whose numbers do not fit uses nothing up: a start the user gave is
// a usage error, a stored next_free that leaves no room a database error.
std::uint64_t DatabaseSerials::Reserve(const SerialField& field, std::size_t count) {
  const auto began = std::chrono::steady_clock::now();
  const bool postgres = m_database.Target().postgres;
  const QString row = QString::fromStdString(m_name);
  const auto amount = qlonglong(count);
  const std::uint64_t largest = LargestUsableSerial(field);
  if (count - 1 > largest) CheckRoundNumbers(field, 0, count);
  const auto lastFirst = qlonglong(largest - (count - 1));  // the highest first number that fits
  // A new row's next_free, start + count, is at most largest + 1: a BIGINT.
  QSqlQuery& advanced =
      m_start <= std::uint64_t(lastFirst)
          ? m_database.Run(WithIntegerTest(AdvanceOrCreateRow, postgres),
                           {row, qlonglong(m_start + count), amount, lastFirst, amount})
          : m_database.Run(WithIntegerTest(AdvanceRow, postgres), {amount, row, lastFirst, amount});
  const bool reserved = advanced.next();
  const std::uint64_t first = reserved ? std::uint64_t(advanced.value(0).toLongLong()) : 0;
  advanced.finish();
  if (!reserved) Refuse(field, count);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  char line[96];
  std::snprintf(line, sizeof line, "reserved %zu numbers from %llu in %.3f ms", count,
                static_cast<unsigned long long>(first), ms);
  m_database.Trace(line);
  return first;
}

// Why the row gave nothing: no row and a start that does not fit (the
// user's), or a stored value that is negative, not a whole number, or too
// near the field's end (the database's).
void DatabaseSerials::Refuse(const SerialField& field, std::size_t count) {
  QSqlQuery& current = m_database.Run(ReadRow, {QString::fromStdString(m_name)});
  const bool found = current.next();
  const QVariant stored = found ? current.value(0) : QVariant();
  current.finish();
  if (!found) {
    CheckRoundNumbers(field, m_start, count);
    throw DatabaseError(m_database.Failure(text::SerialRowVanished + m_name));
  }
  std::string reason;
  if (!IsWholeNumber(stored))
    reason = text::SerialRowNotWhole.str();
  else if (stored.toLongLong() < 0)
    reason = text::SerialRowNegative.str();
  else
    reason = RoundNumbersMisfit(field, std::uint64_t(stored.toLongLong()), count).value_or("");
  throw DatabaseError(std::string(text::SerialRowUnusable) + " (" + m_database.Target().shown + ", row " +
                      m_name + ": next_free " + stored.toString().toStdString() + ": " + reason + ")");
}

}  // namespace yelk::production
