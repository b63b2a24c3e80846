// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rejected file beside a spool, tried again with what the database makes
// of each row given by the test: rows taken leave it, rows refused again stay
// with the newest reason, lines that are no rows stay as they are, a lost
// database leaves the rest alone. The file is replaced whole under its lock,
// and a line appended meanwhile, by a file opened before the replacement,
// lands in the new file.
#include <sys/stat.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <map>
#include <thread>

#include "production/database/result_spool.h"
#include "production/line_file.h"

using namespace yelk::production;

namespace {

// What the database makes of each row, by id; an id not named is stored.
using Outcomes = std::map<QString, RowDelivery>;

QByteArray Row(const QString& id, const QString& reason = {}) {
  QJsonObject row{{"id", id}, {"time", "2026-01-02T03:04:05.006Z"}, {"ok", true}, {"steps", "[\"erase\"]"}};
  if (!reason.isEmpty()) row["reason"] = reason;
  return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

QByteArray Lines(const QList<QByteArray>& lines) {
  QByteArray content;
  for (const QByteArray& line : lines) content += line + "\n";
  return content;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

ino_t Inode(const QString& path) {
  struct stat file {};
  return ::stat(path.toLocal8Bit().constData(), &file) == 0 ? file.st_ino : 0;
}

bool Write(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

Q_DECLARE_METATYPE(Outcomes)

class TestResultSpool : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void init() { path_ = dir_.filePath("rejected-0123456789abcdef.jsonl"); }
  void cleanup() { QFile::remove(path_); }
  void setAsideRowsTriedAgain_data();
  void setAsideRowsTriedAgain();
  void noFileNothingTried();
  void appendAfterTheFileWasReplacedLandsInTheNewOne_data();
  void appendAfterTheFileWasReplacedLandsInTheNewOne();
  void appendDuringTheRetryWaitsAndLands();

 private:
  SpoolDelivery Retry(const Outcomes& outcomes, QStringList* tried = nullptr);

  QTemporaryDir dir_;
  QString path_;
};

SpoolDelivery TestResultSpool::Retry(const Outcomes& outcomes, QStringList* tried) {
  return RetryRejected(path_.toStdString(), [&](const QJsonObject& row) {
    const QString id = row["id"].toString();
    if (tried) *tried << id;
    if (row.contains("reason")) return RowDelivery{RowDelivery::Refused, "the reason went to the database"};
    const auto outcome = outcomes.find(id);
    return outcome == outcomes.end() ? RowDelivery{} : outcome->second;
  });
}

void TestResultSpool::setAsideRowsTriedAgain_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<Outcomes>("outcomes");
  QTest::addColumn<QByteArray>("left");  // "(absent)": the file is gone
  QTest::addColumn<QStringList>("tried");
  QTest::addColumn<int>("delivered");
  QTest::addColumn<int>("refused");
  QTest::addColumn<bool>("lost");

  const QByteArray a = Row("a", "permission denied"), b = Row("b", "permission denied");
  QTest::newRow("all taken: the file goes") << Lines({a, b}) << Outcomes{} << QByteArray("(absent)")
                                            << QStringList{"a", "b"} << 2 << 0 << false;
  QTest::newRow("one refused again: it stays with the new reason")
      << Lines({a, b}) << Outcomes{{"a", {RowDelivery::Refused, "violates check constraint"}}}
      << Lines({Row("a", "violates check constraint")}) << QStringList{"a", "b"} << 1 << 1 << false;
  QTest::newRow("refused for the same reason: the file as it was")
      << Lines({a}) << Outcomes{{"a", {RowDelivery::Refused, "permission denied"}}} << Lines({a})
      << QStringList{"a"} << 0 << 1 << false;
  QTest::newRow("lines that are no rows stay, never tried")
      << Lines({"#!garbage{", a, "{\"id\":7}"}) << Outcomes{} << Lines({"#!garbage{", "{\"id\":7}"})
      << QStringList{"a"} << 1 << 0 << false;
  QTest::newRow("lost at the second: the rest stays as it was")
      << Lines({a, b, Row("c", "x")}) << Outcomes{{"b", {RowDelivery::Lost, "no answer in time"}}}
      << Lines({b, Row("c", "x")}) << QStringList{"a", "b"} << 1 << 0 << true;
  QTest::newRow("a torn last line stays, ended") << a + "\n" + b.left(20) << Outcomes{} << Lines({b.left(20)})
                                                 << QStringList{"a"} << 1 << 0 << false;
}

void TestResultSpool::setAsideRowsTriedAgain() {
  QFETCH(QByteArray, content);
  QFETCH(Outcomes, outcomes);
  QFETCH(QByteArray, left);
  QFETCH(QStringList, tried);
  QFETCH(int, delivered);
  QFETCH(int, refused);
  QFETCH(bool, lost);
  QVERIFY(Write(path_, content));
  const ino_t inode = Inode(path_);
  QStringList seen;
  const SpoolDelivery result = Retry(outcomes, &seen);
  QCOMPARE(seen, tried);  // each row without its old reason, none after a loss
  QCOMPARE(Read(path_), left);
  QCOMPARE(int(result.delivered), delivered);
  QCOMPARE(int(result.rejected), refused);
  QCOMPARE(result.lost, lost);
  if (lost) QCOMPARE(result.lostReason, std::string("no answer in time"));
  if (refused > 0) QVERIFY(QString::fromStdString(result.rejectReason).startsWith("line 1: "));
  if (left == content) QCOMPARE(Inode(path_), inode);  // left alone, not written again
}

void TestResultSpool::noFileNothingTried() {
  QStringList seen;
  const SpoolDelivery result = Retry({}, &seen);
  QCOMPARE(seen, QStringList());
  QCOMPARE(int(result.delivered + result.rejected), 0);
  QVERIFY(!QFile::exists(path_));
}

void TestResultSpool::appendAfterTheFileWasReplacedLandsInTheNewOne_data() {
  QTest::addColumn<Outcomes>("outcomes");
  QTest::addColumn<QByteArray>("left");
  QTest::newRow("replaced") << Outcomes{{"a", {RowDelivery::Refused, "new"}}} << Lines({Row("a", "new"), Row("d")});
  QTest::newRow("removed") << Outcomes{} << Lines({Row("d")});
}

// A station that set a row aside earlier in its run keeps its file open;
// another process tries the rows again and replaces or removes the file.
void TestResultSpool::appendAfterTheFileWasReplacedLandsInTheNewOne() {
  QFETCH(Outcomes, outcomes);
  QFETCH(QByteArray, left);
  QVERIFY(Write(path_, Lines({Row("a", "old"), Row("b", "old")})));
  LineFile station(path_.toStdString(), LineTarget::PathNamed);
  QVERIFY(Retry(outcomes).delivered > 0);
  QVERIFY(station.Append(Row("d").toStdString()));
  QCOMPARE(Read(path_), left);
}

// The retry holds the file's lock while it asks the database: a line
// appended meanwhile waits for it, then goes into the file the retry leaves.
void TestResultSpool::appendDuringTheRetryWaitsAndLands() {
  QVERIFY(Write(path_, Lines({Row("a", "old"), Row("b", "old")})));
  LineFile station(path_.toStdString(), LineTarget::PathNamed);
  QSemaphore asking, answer;
  std::thread retry([&] {
    RetryRejected(path_.toStdString(), [&](const QJsonObject& row) {
      if (row["id"].toString() == "a") {
        asking.release();
        answer.acquire();
      }
      return RowDelivery{RowDelivery::Refused, "again"};
    });
  });
  asking.acquire();
  std::atomic<bool> appended{false};
  std::thread append([&] { appended = station.Append(Row("d").toStdString()); });
  QTest::qWait(100);
  QVERIFY(!appended);  // still waiting for the lock
  answer.release();
  retry.join();
  append.join();
  QVERIFY(appended);
  QCOMPARE(Read(path_), Lines({Row("a", "again"), Row("b", "again"), Row("d")}));
}

QTEST_GUILESS_MAIN(TestResultSpool)
#include "tst_result_spool.moc"
