// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Serial numbers from the database: the row of yelkisp_serials named by
// --serial-name, advanced past a round's numbers in one transaction. The
// row's lock (PostgreSQL) or the file's write lock (SQLite) queues the
// stations up, so no number is given twice however many share the row; a
// station that dies after its reservation leaves a gap, never a duplicate.
#include <string>

#include "production/database/floor_database.h"
#include "production/serial_source.h"

namespace yelk::production {

class DatabaseSerials : public SerialSource {
 public:
  // `start`: where a missing row begins (--serial-start). Checks, changing
  // nothing, that the row may be written: no rights is a DatabaseError now,
  // before any port is opened.
  DatabaseSerials(FloorDatabase& database, std::string name, std::uint64_t start);
  std::uint64_t Reserve(const SerialField& field, std::size_t count) override;

 private:
  [[noreturn]] void Refuse(const SerialField& field, std::size_t count);

  FloorDatabase& m_database;
  std::string m_name;
  std::uint64_t m_start;
};

}  // namespace yelk::production
