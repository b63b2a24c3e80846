// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of the stations' database share: the throw-away PostgreSQL
// cluster's state (written by tests/support/pg-cluster as a CTest fixture),
// a connection of the test's own to it, and simulated chips on ptys.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>
#include <vector>

#include "sim_process.h"

namespace yelk::test {

using Sims = std::vector<std::unique_ptr<SimProcess>>;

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

// Simulated W78E58B chips (32 KiB).
inline Sims StartSims(int count, const QStringList& extra = {}) {
  Sims sims;
  for (int i = 0; i < count; ++i) {
    sims.push_back(std::make_unique<SimProcess>(YELKISP_CHIPSIM));
    if (!sims.back()->start(QStringList{"--chip", "3"} + extra)) qFatal("the simulator did not start");
  }
  return sims;
}

// --port for `count` of the chips from `from` on (all of them by default).
inline QStringList PortArgs(const Sims& sims, std::size_t from = 0, std::size_t count = 99) {
  QStringList args;
  for (std::size_t i = from; i < sims.size() && i < from + count; ++i) args << "--port" << sims[i]->device();
  return args;
}

// Stops every chip; the frames each one received (999: it did not stop well).
inline QList<unsigned> FramesSeen(Sims& sims) {
  QList<unsigned> frames;
  for (auto& sim : sims) frames << (sim->stop() ? sim->report().value("frames") : 999u);
  return frames;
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

}  // namespace yelk::test
