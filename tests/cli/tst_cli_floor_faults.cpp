// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A floor's database that misbehaves, against the real server CTest starts
// (tests/support/pg-cluster) and real SQLite files: frozen with SIGSTOP, a
// row lock held by another session, a restart between rounds, a SQLite
// writer holding the file, a spool with bad lines, tables of the wrong types.
// Each case checks what the operator sees: the exit status, the frames that
// reached the chips, the log, the spool and the table, and the time taken.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <vector>

#include "cli_scratch.h"
#include "floor_fixture.h"

using namespace yelk::test;

namespace {

constexpr int RunMs = 120000;

QList<QJsonObject> JsonLines(const QByteArray& content) {
  QList<QJsonObject> lines;
  for (const QByteArray& line : content.split('\n'))
    if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
  return lines;
}

// A spooled row as a run writes it.
QByteArray RowLine(const QString& id, const QString& time = "2026-01-02T03:04:05.006Z") {
  const QJsonObject row{{"id", id},       {"time", time},    {"station", "spooled"}, {"port", "COM1"},
                        {"chip", "W78E58B"}, {"file", QJsonValue()}, {"sum", "0000"}, {"crc", "0000"},
                        {"serial", QJsonValue()}, {"steps", "[\"erase\"]"}, {"ok", true}, {"message", "m"},
                        {"seconds", 1.5}};
  return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

}  // namespace

class TestCliFloorFaults : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void frozenServer_data();
  void frozenServer();
  void rowLockHeldRefusesBeforeAnyByte();
  void restartBetweenRoundsKeepsTheStation();
  void sqliteWriterHoldingTheFile();
  void spoolDeliveredRowByRow_data();
  void spoolDeliveredRowByRow();
  void tablesOfTheWrongTypesRefused_data();
  void tablesOfTheWrongTypesRefused();

 private:
  bool Exec(const QString& connection, const QString& sql, const QVariantList& values = {});
  qint64 Count(const QString& sql, const QVariantList& values = {});
  QProcessEnvironment Environment() const;
  std::unique_ptr<QProcess> Start(const QStringList& args);
  QStringList Spools() const { return QDir(cli_.Path("state/yelkisp")).entryList({"spool-*.jsonl"}); }

  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
  QString uri_, socket_, password_;
};

void TestCliFloorFaults::initTestCase() {
  QVERIFY(cli_.IsValid());
  uri_ = ClusterState("uri");
  socket_ = ClusterState("socket");
  password_ = ClusterState("password");
  for (const char* name : {"pg", "holder"}) {
    QSqlDatabase pg = QSqlDatabase::addDatabase("QPSQL", name);
    pg.setHostName(socket_);
    pg.setDatabaseName("yelk_floor");
    pg.setUserName("yelk_station");
    pg.setPassword(password_);
    QVERIFY2(pg.open(), qPrintable(pg.lastError().text()));
  }
  QVERIFY(QDir().mkpath(cli_.Path("state")));
}

void TestCliFloorFaults::cleanupTestCase() {
  QSqlDatabase::database("pg").close();
  QSqlDatabase::database("holder").close();
}

bool TestCliFloorFaults::Exec(const QString& connection, const QString& sql, const QVariantList& values) {
  QSqlQuery query(QSqlDatabase::database(connection));
  bool done = false;
  if (values.isEmpty()) {
    done = query.exec(sql);
  } else {
    query.prepare(sql);
    for (const QVariant& value : values) query.addBindValue(value);
    done = query.exec();
  }
  if (done) return true;
  qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
  return false;
}

qint64 TestCliFloorFaults::Count(const QString& sql, const QVariantList& values) {
  QSqlDatabase pg = QSqlDatabase::database("pg");
  if (!QSqlQuery(pg).exec("SELECT 1")) {  // the server was restarted under the test's connection
    pg.close();
    pg.open();
  }
  QSqlQuery query(pg);
  query.prepare(sql);
  for (const QVariant& value : values) query.addBindValue(value);
  return query.exec() && query.next() ? query.value(0).toLongLong() : -1;
}

QProcessEnvironment TestCliFloorFaults::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  return environment;
}

std::unique_ptr<QProcess> TestCliFloorFaults::Start(const QStringList& args) {
  auto run = std::make_unique<QProcess>();
  run->setWorkingDirectory(cli_.Directory());
  run->setProcessEnvironment(Environment());
  run->start(YELKISP_CLI_PATH, args);
  return run;
}

void TestCliFloorFaults::frozenServer_data() {
  QTest::addColumn<QString>("when");
  QTest::newRow("frozen before the run") << "start";
  QTest::newRow("frozen while the chips program") << "mid-round";
  QTest::newRow("frozen, then SIGTERM") << "sigterm";
}

// Two paced chips (48 blocks each, programmed and verified: about 28 s at
// 9600 baud). A server frozen
// before the run ends it before any byte; one frozen while the chips
// program costs them nothing: they finish, their log lines are written, and
// their rows go to the spool at the row's deadline; SIGTERM ends the station
// within a second or two whatever the database does.
void TestCliFloorFaults::frozenServer() {
  QFETCH(QString, when);
  const QString log = "frozen-" + when + ".jsonl";
  const QString image = cli_.Write("frozen.bin", QByteArray(0x1800, '\x22'));
  for (const QString& spool : Spools()) QFile::remove(cli_.Path("state/yelkisp/" + spool));
  Sims sims = StartSims(2, {"--baud", "9600"});
  ServerFault server;
  if (when == "start") QVERIFY(server.Do("freeze", "thaw"));
  QElapsedTimer clock;
  clock.start();
  auto run = Start(QStringList{"program", image, "--chip", "3", "--serial", "17F0:2:be", "--db", uri_, "--serial-name",
                               "frozen", "--log", log} + PortArgs(sims));
  QByteArray out, err;
  if (when != "start") {
    QTRY_VERIFY_WITH_TIMEOUT((out += run->readAllStandardOutput()).count("Programowanie...") == 2, 30000);
    QVERIFY(server.Do("freeze", "thaw"));
    clock.restart();
  }
  if (when == "sigterm") {
    QTest::qWait(1500);  // the chips go on meanwhile
    clock.restart();
    ::kill(pid_t(run->processId()), SIGTERM);
    QVERIFY(run->waitForFinished(RunMs));
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));
  }
  if (when != "sigterm") QVERIFY(run->waitForFinished(RunMs));
  const qint64 elapsed = clock.elapsed();
  err = run->readAllStandardError();
  QVERIFY(server.Undo());
  QCOMPARE(run->exitCode(), 3);
  QVERIFY2(!err.contains(password_.toUtf8()), err);
  const QList<unsigned> frames = FramesSeen(sims);
  const QList<QJsonObject> logged = JsonLines(cli_.Read(log));
  if (when == "start") {
    QVERIFY2(elapsed < 12000 + 5000, QByteArray::number(elapsed));  // the connection's deadline and a margin
    // libpq's connect_timeout, or the station's own deadline, whichever ends first.
    QVERIFY2(err.contains("waiting for the database (connecting)"), err);
    QVERIFY2(err.contains("timeout expired") || err.contains("no answer in time"), err);
    QCOMPARE(frames, QList<unsigned>({0u, 0u}));
    QCOMPARE(logged.size(), 0);
    return;
  }
  QCOMPARE(logged.size(), 2);
  QCOMPARE(Spools().size(), 1);
  const QList<QJsonObject> spooled = JsonLines(cli_.Read("state/yelkisp/" + Spools()[0]));
  QCOMPARE(spooled.size(), 2);
  QVERIFY2(err.contains("the rest wait in the spool file"), err);
  if (when == "mid-round") {
    QVERIFY2(elapsed < 28000 + 6000 + 5000, QByteArray::number(elapsed));  // the round, the row's deadline, a margin
    QVERIFY2(err.contains("waiting for the database (storing a result)"), err);
    QCOMPARE(frames[0], frames[1]);
    QVERIFY(frames[0] >= 48);
    for (const QJsonObject& line : logged) {
      QVERIFY(line["ok"].toBool());
      QVERIFY2(line["seconds"].toDouble() < 30, qPrintable(QString::number(line["seconds"].toDouble())));
    }
  } else {
    // Stopped while programming: the steps that ran, alike in the log and the spool.
    for (const QJsonObject& line : logged) QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program"}));
    for (const QJsonObject& row : spooled) QCOMPARE(row["steps"].toString(), "[\"erase\",\"program\"]");
  }
  // Delivered by the next run once the server answers again.
  Sims next = StartSims(1);
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun again =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_} + PortArgs(next), input);
  QCOMPARE(again.exitCode, 0);
  QVERIFY2(again.err.contains("delivered to the database: 2"), again.err);
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE id IN (?, ?)",
                 {spooled[0]["id"].toString(), spooled[1]["id"].toString()}),
           2);
}

// Another session holds the numbering row: the server's lock time-out ends
// the wait, the run ends before any byte, and says why.
void TestCliFloorFaults::rowLockHeldRefusesBeforeAnyByte() {
  QVERIFY(Exec("holder", "INSERT INTO yelkisp_serials(name, next_free) VALUES('held', 1) ON CONFLICT DO NOTHING"));
  QVERIFY(Exec("holder", "BEGIN"));
  QVERIFY(Exec("holder", "SELECT next_free FROM yelkisp_serials WHERE name = 'held' FOR UPDATE"));
  Sims sims = StartSims(2);
  yelk::test::CliInput input;
  input.environment = Environment();
  QElapsedTimer clock;
  clock.start();
  const yelk::test::CliRun run =
      cli_.Run(QStringList{"program", cli_.Write("held.bin", QByteArray(0x100, '\x33')), "--chip", "3", "--serial",
                           "7FF0:2:be", "--db", uri_, "--serial-name", "held"} + PortArgs(sims), input);
  const qint64 elapsed = clock.elapsed();
  QVERIFY(Exec("holder", "ROLLBACK"));
  QCOMPARE(run.exitCode, 3);
  QVERIFY2(run.err.contains("lock timeout"), run.err);
  QVERIFY2(run.err.contains("waiting for the database ("), run.err);
  QVERIFY2(elapsed < 10000 + 5000, QByteArray::number(elapsed));
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
}

// Stations wait at the prompt while the server restarts: Enter runs the
// next round on a new connection. Down at the prompt, the station says so
// and asks again; Enter after the server is back runs the round.
void TestCliFloorFaults::restartBetweenRoundsKeepsTheStation() {
  const QString image = cli_.Write("restart.bin", QByteArray(0x100, '\x44'));
  Sims sims = StartSims(1);
  auto run = Start(QStringList{"program", image, "--chip", "3", "--repeat", "--serial", "7FF0:2:be", "--db", uri_,
                               "--serial-name", "restart", "--log", "restart.jsonl"} + PortArgs(sims));
  QByteArray err;
  const auto waitFor = [&](const char* text, int count) {
    QTRY_VERIFY_WITH_TIMEOUT((err += run->readAllStandardError()).count(text) >= count, 30000);
  };
  waitFor("round 1 done", 1);
  QVERIFY(Cluster("restart"));
  run->write("\n");
  waitFor("round 2 done", 1);
  ServerFault server;
  QVERIFY(server.Do("pause", "resume"));
  run->write("\n");
  waitFor("Enter tries again", 1);
  QVERIFY(server.Undo());
  run->write("\n");
  waitFor("round 3 done", 1);
  run->write("q\n");
  QVERIFY(run->waitForFinished(RunMs));
  err += run->readAllStandardError();
  QCOMPARE(run->exitCode(), 0);
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE file = ? AND ok", {image}), 3);
  QCOMPARE(JsonLines(cli_.Read("restart.jsonl")).size(), 3);
  // Nothing raw from the server or Qt SQL: only the station's own lines.
  QVERIFY2(!err.contains("NOTICE") && !err.contains("Unable to") && !err.contains("QSql"), err);
}

// Another process holds the SQLite file's write lock while two chips
// program: the chips finish as fast as ever, the rows go to the spool after
// the busy time-out, the run ends with 3; released, the next run delivers.
void TestCliFloorFaults::sqliteWriterHoldingTheFile() {
  const QString image = cli_.Write("sqlite-held.bin", QByteArray(0x1800, '\x55'));
  for (const QString& spool : Spools()) QFile::remove(cli_.Path("state/yelkisp/" + spool));
  Sims sims = StartSims(2, {"--baud", "9600"});
  auto run = Start(QStringList{"program", image, "--chip", "3", "--no-verify", "--serial", "17F0:2:be", "--db",
                               "held.sqlite", "--log", "sqlite-held.jsonl"} + PortArgs(sims));
  QByteArray out;
  QTRY_VERIFY_WITH_TIMEOUT((out += run->readAllStandardOutput()).count("Programowanie...") == 2, 30000);
  {
    QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
    writer.setDatabaseName(cli_.Path("held.sqlite"));
    QVERIFY(writer.open());
    QVERIFY(QSqlQuery(writer).exec("BEGIN IMMEDIATE"));
    QVERIFY(run->waitForFinished(RunMs));
    QSqlQuery(writer).exec("ROLLBACK");
    writer.close();
  }
  QSqlDatabase::removeDatabase("writer");
  const QByteArray err = run->readAllStandardError();
  QCOMPARE(run->exitCode(), 3);
  QVERIFY2(err.contains("the rest wait in the spool file"), err);
  const QList<unsigned> frames = FramesSeen(sims);
  QCOMPARE(frames[0], frames[1]);
  QVERIFY(frames[0] >= 48);
  for (const QJsonObject& line : JsonLines(cli_.Read("sqlite-held.jsonl"))) {
    QVERIFY(line["ok"].toBool());
    QVERIFY2(line["seconds"].toDouble() < 15, qPrintable(QString::number(line["seconds"].toDouble())));
  }
  QCOMPARE(JsonLines(cli_.Read("state/yelkisp/" + Spools().value(0))).size(), 2);
  // The same file by another path delivers them.
  Sims next = StartSims(1);
  yelk::test::CliInput input;
  input.environment = Environment();
  QVERIFY(QDir(cli_.Directory()).mkpath("sub"));
  const yelk::test::CliRun again =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", "./sub/../held.sqlite"} + PortArgs(next), input);
  QCOMPARE(again.exitCode, 0);
  QVERIFY2(again.err.contains("delivered to the database: 2"), again.err);
}

void TestCliFloorFaults::spoolDeliveredRowByRow_data() {
  QTest::addColumn<QByteArray>("bad");       // put between two good rows; empty: none
  QTest::addColumn<QString>("spelling");     // the target of the delivering run: URI stands for the cluster's
  QTest::addColumn<QString>("reason");
  QTest::newRow("good rows, another scheme") << QByteArray() << "URI-postgres" << "";
  QTest::newRow("a line that is not JSON") << QByteArray("#!garbage{") << "URI" << "not JSON";
  QTest::newRow("a row the database refuses") << RowLine("refused-row", "not a time") << "URI&connect_timeout=7"
                                              << "invalid input syntax";
  QTest::newRow("JSON but no result") << QByteArray("{\"id\":7}") << "URI-postgres" << "not a result row";
  QTest::newRow("a torn last line") << QByteArray("TORN") << "URI" << "a torn line";
}

// What an earlier run spooled, bad lines among it, reaches the database under
// any spelling of its target: good rows stored, each bad line set aside in
// the rejected file that the message names, the spool emptied, exit 3 for
// that run and 0 for the next.
void TestCliFloorFaults::spoolDeliveredRowByRow() {
  QFETCH(QByteArray, bad);
  QFETCH(QString, spelling);
  QFETCH(QString, reason);
  Sims sims = StartSims(3);
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun first =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_, "--trace"} + PortArgs(sims, 0, 1), input);
  const QRegularExpressionMatch found = QRegularExpression("db: spool (\\S+)").match(QString::fromUtf8(first.err));
  QVERIFY2(found.hasMatch(), first.err);
  const QString spool = found.captured(1);
  const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch());
  const QString good1 = "good-1-" + tag, good2 = "good-2-" + tag;
  QByteArray content = RowLine(good1) + "\n";
  if (bad == "TORN")
    content += RowLine(good2) + "\n" + RowLine("torn-" + tag).left(40);
  else
    content += (bad.isEmpty() ? QByteArray() : bad + "\n") + RowLine(good2) + "\n";
  QFile file(spool);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  const QString rejected = QFileInfo(spool).path() + "/rejected-" + QFileInfo(spool).fileName().mid(6);
  QFile::remove(rejected);

  QString target = spelling;
  target.replace("URI-postgres", QString(uri_).replace("postgresql://", "postgres://")).replace("URI", uri_);
  const yelk::test::CliRun run =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", target} + PortArgs(sims, 1, 1), input);
  QVERIFY2(run.err.contains("delivered to the database: 2"), run.err);
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE id IN (?, ?)", {good1, good2}), 2);
  QFile emptied(spool);
  QVERIFY(emptied.open(QIODevice::ReadOnly));
  QCOMPARE(emptied.readAll(), QByteArray());
  if (reason.isEmpty()) {
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFile::exists(rejected));
  } else {
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains(rejected.toUtf8()) && run.err.contains(reason.toUtf8()), run.err);
    QFile aside(rejected);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    const QByteArray setAside = aside.readAll();
    QCOMPARE(setAside.count('\n'), 1);
    QVERIFY(content.contains(setAside.trimmed()));  // set aside as it was
  }
  // A later run is not held up by what was set aside.
  const yelk::test::CliRun later =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_} + PortArgs(sims, 2, 1), input);
  QCOMPARE(later.exitCode, 0);
  QVERIFY2(!later.err.contains("delivered") && !later.err.contains("set aside"), later.err);
  const QList<unsigned> frames = FramesSeen(sims);
  QVERIFY(frames[1] > 0);  // the chip was erased all the same
  QCOMPARE(frames[1], frames[2]);
}

void TestCliFloorFaults::tablesOfTheWrongTypesRefused_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<QString>("definition");  // of the table that differs
  QTest::addColumn<QString>("named");
  QTest::newRow("PostgreSQL: serial INTEGER")
      << "pg"
      << "CREATE TABLE yelkisp_results(id TEXT PRIMARY KEY, time TIMESTAMPTZ NOT NULL, station TEXT NOT NULL, "
         "port TEXT NOT NULL, chip TEXT NOT NULL, file TEXT NULL, sum TEXT NOT NULL, crc TEXT NOT NULL, "
         "serial INTEGER NULL, steps TEXT NOT NULL, ok BOOLEAN NOT NULL, message TEXT NOT NULL, "
         "seconds DOUBLE PRECISION NOT NULL)"
      << "yelkisp_results.serial is integer, not bigint";
  QTest::newRow("SQLite: next_free REAL") << "sqlite"
                                          << "CREATE TABLE yelkisp_serials(name TEXT PRIMARY KEY, next_free REAL)"
                                          << "yelkisp_serials.next_free is REAL, not bigint";
  QTest::newRow("SQLite: no steps column")
      << "sqlite"
      << "CREATE TABLE yelkisp_results(id TEXT PRIMARY KEY, time TEXT, station TEXT, port TEXT, chip TEXT, file TEXT, "
         "sum TEXT, crc TEXT, serial BIGINT, ok BOOLEAN, message TEXT, seconds DOUBLE PRECISION)"
      << "yelkisp_results.steps is missing";
}

// Tables whose columns differ from what the program writes are refused
// before any byte, naming the column: never a chip programmed and its row
// refused afterwards.
void TestCliFloorFaults::tablesOfTheWrongTypesRefused() {
  QFETCH(QString, engine);
  QFETCH(QString, definition);
  QFETCH(QString, named);
  const QString tag = QString(QTest::currentDataTag()).contains("steps") ? "b" : "a";
  QString target;
  if (engine == "pg") {
    QVERIFY(Exec("pg", "DROP SCHEMA IF EXISTS odd CASCADE"));
    QVERIFY(Exec("pg", "CREATE SCHEMA odd"));
    QVERIFY(Exec("pg", "SET search_path = odd"));
    QVERIFY(Exec("pg", "CREATE TABLE yelkisp_schema(version INTEGER NOT NULL)"));
    QVERIFY(Exec("pg", "INSERT INTO yelkisp_schema VALUES(1)"));
    QVERIFY(Exec("pg", "CREATE TABLE yelkisp_serials(name TEXT PRIMARY KEY, next_free BIGINT NOT NULL)"));
    QVERIFY(Exec("pg", definition));
    QVERIFY(Exec("pg", "RESET search_path"));
    target = uri_ + "&options=-csearch_path%3Dodd";
  } else {
    QVERIFY(WriteSqlite(cli_.Path("odd-" + tag + ".sqlite"), {definition}));
    target = "odd-" + tag + ".sqlite";
  }
  Sims sims = StartSims(1);
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun run = cli_.Run(QStringList{"program", cli_.Write("odd.bin", QByteArray(0x100, '\x66')),
                                                      "--chip", "3", "--serial", "7FF0:2:be", "--db", target} +
                                              PortArgs(sims), input);
  QCOMPARE(run.exitCode, 3);
  QVERIFY2(run.err.contains("differ from what this program writes") && run.err.contains(named.toUtf8()), run.err);
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0u}));
}

QTEST_GUILESS_MAIN(TestCliFloorFaults)
#include "tst_cli_floor_faults.moc"
