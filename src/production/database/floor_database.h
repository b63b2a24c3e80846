// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stations' shared database through Qt SQL (QPSQL or QSQLITE): the
// connection, the tables created on first use and their version, and the
// few places where the two engines' SQL differs. Every value is bound, never
// written into the SQL.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <string>

#include "production/production_errors.h"
#include "production/database/database_target.h"
#include "production/database/target_redaction.h"

namespace yelk::production {

// The database could not be used: exit status 3, as for a file.
struct DatabaseError : FileError {
  using FileError::FileError;
};

// The database was waited for when the stop came.
struct DatabaseWaitStopped : DatabaseError, StoppedWaiting {
  using DatabaseError::DatabaseError;
};

// The version of the tables this program writes; a newer one is refused, an
// older one updated on first use (read as it is by the report).
// 2: yelkisp_results.image_sum and image_crc; 3: yelkisp_results.stopped.
inline constexpr int SchemaVersion = 3;

// A station writes; the report only reads, and creates nothing: no SQLite
// file, no table.
enum class DatabaseAccess { Write, ReadOnly };

// Where the database's --trace lines go ("db: inserted a result in 0.412 ms",
// Qt SQL's own messages); empty: nowhere. Called from the database's thread:
// the face's sink takes lines from any thread.
using DatabaseTrace = std::function<void(const std::string& line)>;

class FloorDatabase {
 public:
  // Connects, creates the tables when there are none (one transaction, safe
  // when many stations start at once) and checks their version. Throws
  // DatabaseError, naming the target without its password.
  // ReadOnly: a missing SQLite file or missing tables are a DatabaseError.
  FloorDatabase(DatabaseTarget target, DatabaseTrace trace, DatabaseAccess access = DatabaseAccess::Write);
  ~FloorDatabase();
  FloorDatabase(const FloorDatabase&) = delete;
  FloorDatabase& operator=(const FloorDatabase&) = delete;

  const DatabaseTarget& Target() const { return m_target; }
  // The version of the tables as they are: SchemaVersion once a station
  // updated them, an older one for the report, which reads them as it finds
  // them.
  int TablesVersion() const { return m_version; }
  // Prepares `sql` (once per connection: a prepared statement costs the
  // server a round trip), binds `values` in order and runs it; throws
  // DatabaseError.
  // The query stays valid until the next Run.
  QSqlQuery& Run(const QString& sql, const QVariantList& values = {});
  // Runs `work` in one write transaction: BEGIN IMMEDIATE on SQLite, so that
  // the file's writers queue up at its start, not half way. Rolled back when
  // `work` throws.
  void InTransaction(const std::function<void()>& work);
  // Runs `work` in a write transaction and rolls it back: a check that the
  // statements may run (rights, a read-only file) that changes nothing.
  void TryAndRollBack(const std::function<void()>& work);
  // After a failure: opens the connection again; false when it cannot.
  bool Reconnect();
  // True when the connection answers a trivial statement.
  bool Alive();
  // Opens the connection again unless it answers; throws DatabaseError.
  void EnsureConnected();
  // What names this database whatever the spelling of its target: the
  // PostgreSQL cluster's system identifier and the database's name, or the
  // SQLite file's device and inode.
  std::string Identity();
  // The connection's name in Qt SQL: a new connection has a new one.
  const QString& Name() const { return m_name; }
  // How a bound time ("2024-05-01T12:00:00.000Z") is written into a row.
  QString TimeValue() const;
  // "db: ..." to the trace, with --trace.
  void Trace(const std::string& line) const;
  // "yelkisp-cli: the database cannot be used (TARGET: REASON)".
  std::string Failure(const std::string& reason) const;
  // Without the password, whatever the server quoted back.
  std::string LastError() const { return Redacted(m_lastError, m_target.password); }
  // The last failure may pass when tried again later (a time-out, a lock, a
  // busy file, a lost connection, a full disk, a read-only server): it is no
  // refusal.
  bool LastErrorTransient() const;

 private:
  QSqlDatabase Connection() const;
  void Open();
  void Configure();
  void UseWriteAheadLog();
  void CreateTables();
  int Version();
  // Throws DatabaseError for the first column of the tables of `version`
  // that differs from what is written.
  void CheckColumns(int version);
  void UpdateTables();
  [[noreturn]] void Fail(const QString& reason);

  DatabaseTarget m_target;
  QString m_name;  // the connection's name in Qt SQL
  std::map<QString, QSqlQuery> m_prepared;
  QSqlQuery m_plain;  // the last statement run without values
  DatabaseTrace m_trace;
  DatabaseAccess m_access;
  int m_version = SchemaVersion;
  std::string m_lastError;
  QString m_lastCode;  // SQLSTATE (PostgreSQL) or result code (SQLite)
};

}  // namespace yelk::production
