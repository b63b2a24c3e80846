// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Results into the database: one row of yelkisp_results per chip and round,
// inserted as the chip ends. A row the database does not take (it went away
// during the round) is tried once more on a new connection, then goes to the
// spool, as do the rows after it; the run then ends with status 3.
#include <memory>
#include <string>

#include "production/database/floor_database.h"
#include "production/database/result_row.h"
#include "production/line_file.h"
#include "production/result_sink.h"

namespace yelk::cli {

class DatabaseResults : public ResultSink {
 public:
  // Delivers what an earlier run spooled for this database, then checks,
  // changing nothing, that rows may be inserted. Throws DatabaseError.
  DatabaseResults(FloorDatabase& database, std::string station);
  bool Put(const ChipRecord& record) override;
  std::string Problem() const override;

 private:
  bool Insert(const ResultRow& row);

  FloorDatabase& m_database;
  std::string m_station;
  std::string m_spoolPath;
  std::unique_ptr<LineFile> m_spool;
  std::string m_reason;  // why the database took no more
  bool m_lost = false;
  bool m_spoolFailed = false;
};

}  // namespace yelk::cli
