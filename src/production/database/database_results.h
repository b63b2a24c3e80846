// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Results into the database: one row of yelkisp_results per chip and round.
// A chip's row is handed to the database's thread as the chip ends, so that
// no chip waits for it; the round waits for its rows when every chip has
// ended, each with a deadline. A row that a lost connection did not take is
// tried once more on a new one; a row the database does not take in time
// goes to the spool, as do the rows after it, and the run ends with status
// 3. A row the database refuses is set aside in the rejected file, also with
// status 3; the others go on. A refusal that may pass (a lost connection, a
// full disk, a lock time-out, a read-only server) counts as a lost database.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "production/database/database_thread.h"
#include "production/database/result_row.h"
#include "production/database/result_spool.h"
#include "production/line_file.h"
#include "production/result_sink.h"

namespace yelk::production {

class DatabaseResults : public ResultSink {
 public:
  // Tries again what earlier runs set aside, delivers what they spooled for
  // this database, then checks, changing nothing, that rows may be inserted.
  // Throws DatabaseError; `notice` gets what the operator should read (rows
  // delivered or set aside).
  DatabaseResults(DatabaseThread& database, std::string station, DatabaseThread::Notice notice);
  bool Put(const ChipRecord& record) override;
  bool Finish() override;
  bool SetAside() const override { return m_rejectedAny; }
  std::string Problem() const override;

 private:
  struct Pending;
  using RowStore = std::function<RowDelivery(const QJsonObject&)>;
  void Deliver(const std::string& spoolPath);
  void RetrySetAside(const std::string& rejectedPath, const RowStore& store);
  void Spool(const ResultRow& row);
  void Reject(const ResultRow& row, const std::string& reason);

  DatabaseThread& m_database;
  std::string m_station;
  DatabaseThread::Notice m_notice;
  std::string m_spoolPath;
  std::unique_ptr<LineFile> m_spool;
  std::unique_ptr<LineFile> m_rejected;
  std::vector<std::shared_ptr<Pending>> m_pending;
  std::string m_reason;  // why the database took no more
  std::string m_rejectReason;
  bool m_lost = false;
  bool m_spoolFailed = false;
  bool m_rejectedAny = false;
};

// Stores one row on the database's thread: a connection found dead is opened
// again and the row tried once more; a refusal of a live database is no loss.
RowDelivery StoreRow(FloorDatabase& database, const ResultRow& row);

}  // namespace yelk::production
