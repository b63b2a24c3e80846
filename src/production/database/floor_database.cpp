// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/floor_database.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QSqlError>
#include <QStringList>
#include <QUuid>
#include <chrono>
#include <thread>

#include "common/texts.h"
#include "production/database/database_deadlines.h"
#include "production/database/schema_check.h"

namespace yelk::production {

namespace {

// Any number of stations may find an empty database at once: on PostgreSQL
// they queue up for this advisory lock before they create anything.
constexpr qint64 CreationLock = 0x59454c4b;  // "YELK"

// A dead peer on TCP is noticed within seconds, not after the system's two
// hours; the user's own settings in the target come after these and win.
constexpr const char* TcpBounds =
    "keepalives=1 keepalives_idle=5 keepalives_interval=2 keepalives_count=2 tcp_user_timeout=10000 ";

// The engines differ only in the type of the time column.
QStringList TableDefinitions(bool postgres) {
  const QString time = postgres ? "TIMESTAMPTZ" : "TEXT";
  return {
      "CREATE TABLE IF NOT EXISTS yelkisp_schema(version INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS yelkisp_serials(name TEXT PRIMARY KEY, next_free BIGINT NOT NULL)",
      "CREATE TABLE IF NOT EXISTS yelkisp_results(id TEXT PRIMARY KEY, time " + time +
          " NOT NULL, station TEXT NOT NULL, port TEXT NOT NULL, chip TEXT NOT NULL, file TEXT NULL, "
          "sum TEXT NOT NULL, crc TEXT NOT NULL, serial BIGINT NULL, steps TEXT NOT NULL, ok BOOLEAN NOT NULL, "
          "message TEXT NOT NULL, seconds DOUBLE PRECISION NOT NULL, image_sum TEXT NULL, image_crc TEXT NULL, "
          "stopped BOOLEAN NULL)",
      "CREATE INDEX IF NOT EXISTS yelkisp_results_time ON yelkisp_results(time)",
      "CREATE INDEX IF NOT EXISTS yelkisp_results_serial ON yelkisp_results(serial)",
      "INSERT INTO yelkisp_schema(version) SELECT " + QString::number(SchemaVersion) +
          " WHERE NOT EXISTS (SELECT 1 FROM yelkisp_schema)",
  };
}

// What turns the tables of each version into those of the next, from 1 on:
// the image's own sums beside the chip's; whether a stop ended the chip's
// run (null in the rows before each).
struct TableUpdate {
  int from;
  const char* statement;
};
const TableUpdate TableUpdates[] = {
    {1, "ALTER TABLE yelkisp_results ADD COLUMN image_sum TEXT NULL"},
    {1, "ALTER TABLE yelkisp_results ADD COLUMN image_crc TEXT NULL"},
    {2, "ALTER TABLE yelkisp_results ADD COLUMN stopped BOOLEAN NULL"},
};

// The server's words, on one line; the driver's own when there are none.
QString Reason(const QSqlError& error) {
  QString reason = error.databaseText().trimmed();
  if (reason.isEmpty()) reason = error.driverText().trimmed();
  return reason.replace('\n', "; ");
}

}  // namespace

FloorDatabase::FloorDatabase(DatabaseTarget target, DatabaseTrace trace, DatabaseAccess access)
    : m_target(std::move(target)),
      m_name("yelkisp-" + QUuid::createUuid().toString()),
      m_trace(std::move(trace)),
      m_access(access) {
  Open();
  CreateTables();
}

FloorDatabase::~FloorDatabase() {
  m_prepared.clear();
  m_plain = QSqlQuery();
  {
    QSqlDatabase connection = Connection();
    if (connection.isValid()) connection.close();
  }
  QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase FloorDatabase::Connection() const { return QSqlDatabase::database(m_name, false); }

void FloorDatabase::Open() {
  QSqlDatabase connection = QSqlDatabase::addDatabase(m_target.postgres ? "QPSQL" : "QSQLITE", m_name);
  if (!connection.isValid()) Fail(Reason(connection.lastError()));
  connection.setDatabaseName(m_target.database);
  if (m_target.postgres) {
    connection.setHostName(m_target.host);
    connection.setPort(m_target.port);
    connection.setUserName(m_target.user);
    connection.setPassword(m_target.password);
    connection.setConnectOptions(TcpBounds + m_target.connectOptions);
  } else {
    // SQLite would make a missing file, even when opened read-only.
    if (m_access == DatabaseAccess::ReadOnly && !QFileInfo(m_target.database).isFile())
      Fail(QString::fromUtf8(text::DbNoSuchFile.c_str()));
    connection.setConnectOptions(QString(m_access == DatabaseAccess::ReadOnly ? "QSQLITE_OPEN_READONLY;" : "") +
                                 "QSQLITE_BUSY_TIMEOUT=" + QString::number(deadline::EngineStatement.count()));
  }
  if (!connection.open()) Fail(Reason(connection.lastError()));
  Configure();
}

// PostgreSQL: a statement or a lock wait that takes too long ends with an
// error the station can name, before its own deadline; notices ("already
// exists, skipping") stay on the server instead of reaching the terminal.
// SQLite: a write-ahead log, flushed at every commit, costs a commit one
// flush where the rollback journal takes several; FULL keeps a reserved
// number reserved through a power cut. A reader leaves the file's journal
// as it is.
void FloorDatabase::Configure() {
  if (m_target.postgres) {
    const QString bound = QString::number(deadline::EngineStatement.count());
    Run("SET client_min_messages = error");
    Run("SET statement_timeout = " + bound);
    Run("SET lock_timeout = " + QString::number(deadline::EngineLock.count()));
  } else if (m_access == DatabaseAccess::Write) {
    UseWriteAheadLog();
    Run("PRAGMA synchronous=FULL");
  }
}

// Turning a new file to the write-ahead log needs it alone, and SQLite
// answers "database is locked" at once instead of through the busy time-out:
// stations that open a new file together try again within the same bound.
void FloorDatabase::UseWriteAheadLog() {
  const auto giveUp = std::chrono::steady_clock::now() + deadline::EngineStatement;
  for (;;) {
    m_plain = QSqlQuery(Connection());
    if (m_plain.exec("PRAGMA journal_mode=WAL")) return;
    m_lastCode = m_plain.lastError().nativeErrorCode();
    if (!LastErrorTransient() || std::chrono::steady_clock::now() > giveUp) Fail(Reason(m_plain.lastError()));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool FloorDatabase::Reconnect() {
  m_prepared.clear();
  m_plain = QSqlQuery();
  QSqlDatabase connection = Connection();
  connection.close();
  if (!connection.open()) {
    m_lastError = Reason(connection.lastError()).toStdString();
    m_lastCode = "08006";  // connection failure
    return false;
  }
  try {
    Configure();
  } catch (const DatabaseError&) {
    return false;
  }
  return true;
}

// PostgreSQL's classes of errors that pass: the connection (08), a
// transaction rolled back (40: a deadlock, a serialization failure), the
// server's resources (53: a full disk, memory, connections), an operator's
// intervention (57: a cancel, a shutdown); and a lock time-out, a read-only
// server (a standby). SQLite: a busy or locked file, a full disk.
bool FloorDatabase::LastErrorTransient() const {
  if (!m_target.postgres) return m_lastCode == "5" || m_lastCode == "6" || m_lastCode == "13";
  static const QStringList classes = {"08", "40", "53", "57"};
  return classes.contains(m_lastCode.left(2)) || m_lastCode == "55P03" || m_lastCode == "25006";
}

bool FloorDatabase::Alive() {
  QSqlQuery probe(Connection());
  return probe.exec("SELECT 1");
}

void FloorDatabase::EnsureConnected() {
  if (!Alive() && !Reconnect()) Fail(QString::fromStdString(m_lastError));
}

// Any user may read the cluster's identifier; should a server refuse it, the
// target as given stands in.
std::string FloorDatabase::Identity() {
  if (!m_target.postgres) {
    struct stat file {};
    if (::stat(m_target.database.toLocal8Bit().constData(), &file) != 0) return "sqlite:" + m_target.key;
    return "sqlite:" + std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
  }
  QSqlQuery query(Connection());
  if (!query.exec("SELECT (SELECT system_identifier FROM pg_control_system()), current_database()") || !query.next())
    return "postgresql:" + m_target.key;
  return "postgresql:" + query.value(0).toString().toStdString() + "/" + query.value(1).toString().toStdString();
}

void FloorDatabase::CreateTables() {
  const QStringList tables = Connection().tables();
  if (m_access == DatabaseAccess::ReadOnly && !(tables.contains("yelkisp_schema") && tables.contains("yelkisp_results")))
    throw DatabaseError(std::string(text::DbNoTables) + " (" + m_target.shown + ")");
  if (!tables.contains("yelkisp_schema")) {
    InTransaction([this] {
      if (m_target.postgres) Run("SELECT pg_advisory_xact_lock(?)", {CreationLock});
      for (const QString& definition : TableDefinitions(m_target.postgres)) Run(definition);
    });
  }
  int found = Version();
  if (found > SchemaVersion)
    throw DatabaseError(std::string(text::DbSchemaNewer) + " (" + m_target.shown + ": " + std::to_string(found) +
                        ", " + std::to_string(SchemaVersion) + ")");
  CheckColumns(found);
  m_version = found;
  // The report reads older tables as they are.
  if (found < SchemaVersion && m_access == DatabaseAccess::Write) {
    UpdateTables();
    CheckColumns(SchemaVersion);
    m_version = SchemaVersion;
  }
}

int FloorDatabase::Version() {
  QSqlQuery& version = Run("SELECT MAX(version) FROM yelkisp_schema");
  const int found = version.next() ? version.value(0).toInt() : 0;
  version.finish();
  return found;
}

void FloorDatabase::CheckColumns(int version) {
  const std::string difference = FirstSchemaDifference(*this, m_target.postgres, version);
  if (!difference.empty())
    throw DatabaseError(std::string(text::DbSchemaDiffers) + " (" + m_target.shown + ": " + difference + ")");
}

// Once, by the first station of the new version; the others, queued on the
// same lock as for the creation, find the tables updated.
void FloorDatabase::UpdateTables() {
  InTransaction([this] {
    if (m_target.postgres) Run("SELECT pg_advisory_xact_lock(?)", {CreationLock});
    const int found = Version();
    if (found >= SchemaVersion) return;
    for (const TableUpdate& update : TableUpdates)
      if (update.from >= found) Run(update.statement);
    Run("UPDATE yelkisp_schema SET version = " + QString::number(SchemaVersion));
  });
  Trace("tables updated to version " + std::to_string(SchemaVersion));
}

QSqlQuery& FloorDatabase::Run(const QString& sql, const QVariantList& values) {
  if (values.isEmpty()) {
    m_plain = QSqlQuery(Connection());
    if (!m_plain.exec(sql)) {
      m_lastCode = m_plain.lastError().nativeErrorCode();
      Fail(Reason(m_plain.lastError()));
    }
    return m_plain;
  }
  auto prepared = m_prepared.find(sql);
  if (prepared == m_prepared.end()) {
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
      m_lastCode = query.lastError().nativeErrorCode();
      Fail(Reason(query.lastError()));
    }
    prepared = m_prepared.emplace(sql, std::move(query)).first;
  }
  QSqlQuery& query = prepared->second;
  for (int i = 0; i < int(values.size()); ++i) query.bindValue(i, values[i]);
  if (!query.exec()) {
    m_lastCode = query.lastError().nativeErrorCode();
    const QString reason = Reason(query.lastError());
    m_prepared.erase(prepared);
    Fail(reason);
  }
  return query;
}

void FloorDatabase::InTransaction(const std::function<void()>& work) {
  Run(m_target.postgres ? "BEGIN" : "BEGIN IMMEDIATE");
  try {
    work();
    Run("COMMIT");
  } catch (...) {
    QSqlQuery(Connection()).exec("ROLLBACK");
    throw;
  }
}

void FloorDatabase::TryAndRollBack(const std::function<void()>& work) {
  Run(m_target.postgres ? "BEGIN" : "BEGIN IMMEDIATE");
  try {
    work();
  } catch (...) {
    QSqlQuery(Connection()).exec("ROLLBACK");
    throw;
  }
  Run("ROLLBACK");
}

QString FloorDatabase::TimeValue() const { return m_target.postgres ? "CAST(? AS TIMESTAMPTZ)" : "?"; }

void FloorDatabase::Trace(const std::string& line) const {
  if (m_trace) m_trace("db: " + line);
}

std::string FloorDatabase::Failure(const std::string& reason) const {
  return std::string(text::DbUnavailable) + " (" + m_target.shown + ": " + Redacted(reason, m_target.password) + ")";
}

void FloorDatabase::Fail(const QString& reason) {
  m_lastError = reason.toStdString();
  throw DatabaseError(Failure(m_lastError));
}

}  // namespace yelk::production
