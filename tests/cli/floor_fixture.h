// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of the stations' database share: the throw-away PostgreSQL
// cluster's state (written by tests/support/pg-cluster as a CTest fixture),
// a connection of the test's own to it, the server stopped for a test, and
// simulated chips on ptys (sim_chips.h).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "json_lines.h"
#include "sim_chips.h"

namespace yelk::test {

// A file of the cluster's state: "uri", "socket" or "password".
inline QString ClusterState(const char* name) {
  QFile file(QString(YELK_PG_STATE) + "/" + name);
  if (!file.open(QIODevice::ReadOnly)) qFatal("no PostgreSQL test cluster: %s missing (run through ctest)", name);
  return QString::fromUtf8(file.readAll().trimmed());
}

// The test's own connection to the cluster's database, as the station role.
inline bool OpenCluster(const QString& connection) {
  QSqlDatabase pg = QSqlDatabase::addDatabase("QPSQL", connection);
  pg.setHostName(ClusterState("socket"));
  pg.setDatabaseName("yelk_floor");
  pg.setUserName("yelk_station");
  pg.setPassword(ClusterState("password"));
  return pg.open();
}

// Runs `sql` with bound `values`; the first row's columns, empty when none.
inline QVariantList FirstRow(const QString& connection, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery query(QSqlDatabase::database(connection));
  query.prepare(sql);
  for (const QVariant& value : values) query.addBindValue(value);
  if (!query.exec()) qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
  QVariantList row;
  if (query.next())
    for (int i = 0; i < query.record().count(); ++i) row << query.value(i);
  return row;
}

// Opens (or makes) the SQLite file `path` and runs each of `statements` in
// it, on a connection of its own that is gone again after; false when the
// file cannot be opened or a statement fails.
inline bool WriteSqlite(const QString& path, const QStringList& statements) {
  const QString connection = QStringLiteral("fixture-file");
  bool done = false;
  {
    QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", connection);
    file.setDatabaseName(path);
    done = file.open();
    for (const QString& sql : statements) done = done && QSqlQuery(file).exec(sql);
    file.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return done;
}

// The serial numbers of the chips a station recorded: its rows in the
// table, and the rows waiting in the spools under `stateDirectory`.
inline QSet<qint64> SerialsRecorded(const QString& connection, const QString& station,
                                    const QString& stateDirectory) {
  QSet<qint64> recorded;
  QSqlQuery rows(QSqlDatabase::database(connection));
  rows.prepare("SELECT serial FROM yelkisp_results WHERE station = ?");
  rows.addBindValue(station);
  if (!rows.exec()) qWarning("%s", qPrintable(rows.lastError().text()));
  while (rows.next()) recorded << rows.value(0).toLongLong();
  for (const QFileInfo& spool : QDir(stateDirectory + "/yelkisp").entryInfoList({"spool-*.jsonl"}))
    for (const QJsonObject& row : JsonLines(spool.filePath())) recorded << row["serial"].toInteger();
  return recorded;
}

#ifdef YELK_PG_CLUSTER
// Runs tests/support/pg-cluster's `action` ("freeze", "pause", "restart"...)
// on the test cluster; true when it worked.
inline bool Cluster(const char* action) { return QProcess::execute(YELK_PG_CLUSTER, {action, YELK_PG_STATE}) == 0; }

// The server is frozen or paused for a test and runs again however it ends.
struct ServerFault {
  const char* undo = nullptr;
  bool Do(const char* action, const char* undoing) {
    undo = undoing;
    return Cluster(action);
  }
  bool Undo() {
    const char* action = undo;
    undo = nullptr;
    return !action || Cluster(action);
  }
  ~ServerFault() { Undo(); }
};
#endif

}  // namespace yelk::test
