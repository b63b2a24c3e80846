// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stop-signal tests of both faces share: the numbering held so that
// a run waits while it reserves, and what a stopped run's log must hold,
// before and after the run that follows it. Helpers that check report with
// Qt Test's macros; the caller looks at QTest::currentTestFailed().
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <algorithm>
#include <memory>

#include "held_lock.h"

namespace yelk::test {

// Another process reserving numbers: it holds the serial file's lock (or the
// station's own numbering's), or, in a transaction of the test's
// `connection`, the database's numbering row `row`.
class NumberingHeld {
 public:
  static std::unique_ptr<NumberingHeld> LockFile(const QString& lockPath) {
    auto held = std::make_unique<NumberingHeld>();
    held->m_lock = std::make_unique<HeldLock>(lockPath);
    held->m_held = held->m_lock->Held();
    return held;
  }
  static std::unique_ptr<NumberingHeld> DatabaseRow(const QString& connection, const QString& row) {
    auto held = std::make_unique<NumberingHeld>();
    held->m_connection = connection;
    QSqlQuery lock(QSqlDatabase::database(connection));
    lock.prepare("INSERT INTO yelkisp_serials(name, next_free) VALUES(?, 700) ON CONFLICT DO NOTHING");
    lock.addBindValue(row);
    held->m_held = lock.exec() && lock.exec("BEGIN");
    lock.prepare("SELECT next_free FROM yelkisp_serials WHERE name = ? FOR UPDATE");
    lock.addBindValue(row);
    held->m_held = held->m_held && lock.exec();
    return held;
  }
  ~NumberingHeld() {
    if (!m_connection.isEmpty()) QSqlQuery(QSqlDatabase::database(m_connection)).exec("ROLLBACK");
  }
  bool Held() const { return m_held; }

 private:
  std::unique_ptr<HeldLock> m_lock;
  QString m_connection;
  bool m_held = false;
};

// A run stopped at `moment` ("reserving", "programming" or "row-waits") of
// two chips: none logged while reserving; stopped while programming, each
// chip's line says so with the steps that ran; stopped while their rows
// waited, both lines whole and ok. Each chip has a number of its own.
inline void CheckStoppedLog(const QList<QJsonObject>& logged, const QString& moment) {
  QCOMPARE(logged.size(), moment == "reserving" ? 0 : 2);
  QSet<qint64> serials;
  for (const QJsonObject& line : logged) {
    serials << line["serial"].toInteger();
    if (moment == "programming") {
      QCOMPARE(line["message"].toString(), QStringLiteral("Operacja przerwana."));
      QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program"}));
    } else {
      QVERIFY(line["ok"].toBool());
      QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program", "verify"}));
    }
  }
  QCOMPARE(serials.size(), logged.size());
}

// The lines from `first` on, a run after the stopped one: every chip ok and
// numbered above every number in the lines before.
inline void CheckNumbersWentOn(const QList<QJsonObject>& all, qsizetype first) {
  qint64 highest = 0;
  for (qsizetype i = 0; i < first; ++i) highest = std::max(highest, all[i]["serial"].toInteger());
  QVERIFY(all.size() > first);
  for (qsizetype i = first; i < all.size(); ++i) {
    QVERIFY2(all[i]["ok"].toBool(), qPrintable(all[i]["message"].toString()));
    QVERIFY2(all[i]["serial"].toInteger() > highest,
             qPrintable(QString("%1 after %2").arg(all[i]["serial"].toInteger()).arg(highest)));
  }
}

}  // namespace yelk::test
