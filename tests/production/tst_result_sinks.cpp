// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a round's results go, seen from the round, with the database's
// thread held and hurried through its seam: the log's line is on the disk
// before the row is tried, rows the database does not take in time (or
// when a stop comes) wait in the spool, a row that is only late still
// lands, and the next run delivers the spool, each row once, to a SQLite
// file and to the test cluster.
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <atomic>

#include "job_gate.h"
#include "production/database/database_thread.h"
#include "production_fixture.h"
#include "recording_view.h"

using namespace yelk;
using namespace yelk::test;
using production::ChipJob;
using production::ProductionOptions;
using production::Rounds;

namespace {

const std::string Storing = "storing a result";
const QString Waiting = "yelkisp-cli: waiting for the database (storing a result)";

ChipJob EraseJob() { return {ChipImage(0, 0), std::nullopt, {production::EraseStep}}; }

// What a log line and a result row share, as text.
QString Essence(const QJsonObject& result) {
  QStringList fields;
  for (const char* name : {"port", "chip", "sum", "crc", "ok", "message"})
    fields << result[name].toVariant().toString();
  fields << result["serial"].toVariant().toString();
  return fields.join('|');
}

QStringList Essences(const QList<QJsonObject>& results) {
  QStringList essences;
  for (const QJsonObject& result : results) essences << Essence(result);
  essences.sort();
  return essences;
}

}  // namespace

class TestResultSinks : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup() { QTRY_VERIFY(!production::DatabaseThread::LeftBehind()); }
  void cleanupTestCase();
  void logLineBeforeItsRow();
  void rowsSpooledWhenNotTaken_data();
  void rowsSpooledWhenNotTaken();
  void lateRowStillLands();
  void nextRunDeliversTheSpool_data();
  void nextRunDeliversTheSpool();

 private:
  ProductionOptions Options(const Sims& sims, const QString& engine);
  std::string Target(const QString& engine) const {
    return engine == "pg" ? uri_.toStdString() : dir_.filePath("floor.sqlite").toStdString();
  }
  std::string Shown(const QString& engine) const { return production::ParseDatabaseTarget(Target(engine)).shown; }
  QStringList Spools() const { return QDir(dir_.filePath("state/yelkisp")).entryList({"spool-*.jsonl"}); }
  QString Spool() const { return dir_.filePath("state/yelkisp/" + Spools().value(0)); }
  // The rows of the case's station, as objects of the log's fields.
  QList<QJsonObject> Rows(const QString& engine);

  QTemporaryDir dir_;
  QString uri_;
  QString station_;  // a case's own, among the other tests' rows on the cluster
};

void TestResultSinks::initTestCase() {
  QVERIFY(dir_.isValid());
  qputenv("XDG_STATE_HOME", dir_.filePath("state").toUtf8());
  uri_ = ClusterState("uri");
  QVERIFY(OpenCluster("pg"));
  QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
  sqlite.setDatabaseName(dir_.filePath("floor.sqlite"));
  QVERIFY(sqlite.open());
}

void TestResultSinks::init() {
  QDir(dir_.filePath("state")).removeRecursively();
  QFile::remove(dir_.filePath("results.jsonl"));
  station_ = "sinks " + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TestResultSinks::cleanupTestCase() {
  QSqlDatabase::database("pg").close();
  QSqlDatabase::database("sqlite").close();
}

ProductionOptions TestResultSinks::Options(const Sims& sims, const QString& engine) {
  ProductionOptions options;
  options.ports = PortsOf(sims);
  options.log = dir_.filePath("results.jsonl").toStdString();
  options.db = Target(engine);
  options.station = station_.toStdString();
  return options;
}

QList<QJsonObject> TestResultSinks::Rows(const QString& engine) {
  QSqlQuery query(QSqlDatabase::database(engine));
  query.prepare("SELECT port, chip, sum, crc, ok, message, serial FROM yelkisp_results WHERE station = ?");
  query.addBindValue(station_);
  QList<QJsonObject> rows;
  if (!query.exec()) qWarning("%s", qPrintable(query.lastError().text()));
  while (query.next()) {
    QJsonObject row;
    for (int column = 0; column < 7; ++column) {
      const QVariant value = query.value(column);
      row[query.record().fieldName(column)] = value.isNull() ? QJsonValue() : QJsonValue::fromVariant(value);
    }
    row["ok"] = row["ok"].toVariant().toBool();
    rows << row;
  }
  return rows;
}

// Each row is handed to the database's thread when the chip's line is
// already in the log: a crash while the database is tried loses no result.
// Log and table agree.
void TestResultSinks::logLineBeforeItsRow() {
  Sims sims = StartSims(3);
  const QString log = dir_.filePath("results.jsonl");
  std::vector<int> linesAtRow;
  production::DatabaseSeam seam;
  seam.handedOver = [&](const std::string& what) {
    if (what == Storing) linesAtRow.push_back(int(JsonLines(log).size()));
  };
  RecordingView view(3);
  Rounds rounds(Options(sims, "sqlite"), EraseJob(), view, {}, seam);
  const auto outcome = RunRound(rounds);
  QVERIFY(outcome && outcome->allOk && !outcome->recordsFailed);
  QCOMPARE(linesAtRow.size(), 3u);
  for (std::size_t row = 0; row < linesAtRow.size(); ++row)
    QVERIFY2(linesAtRow[row] > int(row), qPrintable(QString("row %1 went before its line").arg(row)));
  QCOMPARE(Essences(Rows("sqlite")), Essences(JsonLines(log)));
  QCOMPARE(view.statuses.back().spooled, 0u);
  QVERIFY(Spools().isEmpty());
}

void TestResultSinks::rowsSpooledWhenNotTaken_data() {
  QTest::addColumn<bool>("stop");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<QString>("status");
  QTest::newRow("no answer in time") << false << "no answer in time: storing a result, 6 s" << "lost, 2 spooled";
  // A stop ends the wait but loses nothing: the database is still there.
  QTest::newRow("stopped") << true << "stopped while storing a result" << "connected, 2 spooled";
}

// The rows are held on the database's thread: the round ends within the
// hurried deadline, both results in the log and in the spool, and the
// operator reads why and where they went.
void TestResultSinks::rowsSpooledWhenNotTaken() {
  QFETCH(bool, stop);
  QFETCH(QString, reason);
  QFETCH(QString, status);
  Sims sims = StartSims(2);
  JobGate gate(Storing);
  RecordingView view(2);
  std::atomic<bool> stopNow{false};
  int ended = 0;
  view.chipEnded = [&](std::size_t) { stopNow = stop && ++ended == 2; };
  Rounds rounds(Options(sims, "sqlite"), EraseJob(), view, [&] { return stopNow.load(); }, gate.Seam());
  QElapsedTimer clock;
  clock.start();
  const auto outcome = RunRound(rounds);
  QVERIFY(outcome);
  QVERIFY(clock.elapsed() < 1000);
  QVERIFY(outcome->allOk && outcome->recordsFailed);
  QCOMPARE(outcome->interrupted, stop);
  QCOMPARE(Spools().size(), 1);
  QCOMPARE(view.lastReport->problems,
           std::vector<std::string>{"yelkisp-cli: the database took no more results; the rest wait in the spool file "
                                    "and go in at the next run that reaches it (" + Shown("sqlite") + ": " +
                                    reason.toStdString() + ") (" + Spool().toStdString() + ")"});
  QCOMPARE(view.events.last(), "database: " + status);
  const QList<QJsonObject> log = JsonLines(dir_.filePath("results.jsonl"));
  QCOMPARE(log.size(), 2);
  QCOMPARE(Essences(JsonLines(Spool())), Essences(log));
  QCOMPARE(view.notices.filter("(storing"), stop ? QStringList() : QStringList{Waiting});
}

// A row past Patience but within its deadline: the operator is told what
// the station waits for, once, and the row lands; nothing is spooled.
void TestResultSinks::lateRowStillLands() {
  Sims sims = StartSims(2);
  JobGate gate(Storing);
  RecordingView view(2);
  view.noticed = [&](const QString& line) {
    if (line == Waiting) gate.Open();
  };
  Rounds rounds(Options(sims, "sqlite"), EraseJob(), view, {}, gate.Seam());
  const auto outcome = RunRound(rounds);
  QVERIFY(outcome && outcome->allOk && !outcome->recordsFailed);
  QCOMPARE(gate.Arrived(), 2);
  QCOMPARE(view.events.filter("(storing"), QStringList{"waiting: " + Waiting});
  QVERIFY(view.lastReport->problems.empty());
  QCOMPARE(view.events.last(), "database: connected, 0 spooled");
  QVERIFY(Spools().isEmpty());
  QCOMPARE(Essences(Rows("sqlite")), Essences(JsonLines(dir_.filePath("results.jsonl"))));
}

void TestResultSinks::nextRunDeliversTheSpool_data() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("SQLite") << "sqlite";
  QTest::newRow("PostgreSQL") << "pg";
}

// A run whose database stopped answering spools its rows; the held row then
// lands after all, as a thawed server's would. The next run delivers the
// spool before its first round, says so, and each result is in the table
// once; its own round's rows go in as usual.
void TestResultSinks::nextRunDeliversTheSpool() {
  QFETCH(QString, engine);
  Sims sims = StartSims(2);
  {
    JobGate gate(Storing);
    RecordingView view(2);
    Rounds rounds(Options(sims, engine), EraseJob(), view, {}, gate.Seam());
    const auto outcome = RunRound(rounds);
    QVERIFY(outcome && outcome->recordsFailed);
    QCOMPARE(view.events.last(), "database: lost, 2 spooled");
    gate.Open();
    QTRY_VERIFY(!production::DatabaseThread::LeftBehind());
  }
  QCOMPARE(Rows(engine).size(), 1);  // the held one
  QCOMPARE(Spools().size(), 1);
  const QString spool = Spool();
  QCOMPARE(JsonLines(spool).size(), 2);
  RecordingView view(2);
  Rounds nextRun(Options(sims, engine), EraseJob(), view);
  QCOMPARE(view.events,
           QStringList{"notice: yelkisp-cli: results from the spool delivered to the database: 2 (" + spool + ")"});
  QCOMPARE(JsonLines(spool).size(), 0);
  QCOMPARE(nextRun.Database().spooled, 0u);
  QVERIFY(nextRun.Database().connected);
  QCOMPARE(Essences(Rows(engine)), Essences(JsonLines(dir_.filePath("results.jsonl"))));
  const auto outcome = RunRound(nextRun);
  QVERIFY(outcome && outcome->allOk && !outcome->recordsFailed);
  QCOMPARE(Rows(engine).size(), 4);
  QCOMPARE(Essences(Rows(engine)), Essences(JsonLines(dir_.filePath("results.jsonl"))));
}

QTEST_GUILESS_MAIN(TestResultSinks)
#include "tst_result_sinks.moc"
