// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Many stations on one numbering and one table of results: yelkisp-cli with
// --db against a real PostgreSQL server (a throw-away cluster that CTest
// starts before and removes after, tests/support/pg-cluster) and a SQLite
// file, with yelkisp-chipsim on ptys for the chips.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <vector>

#include "cli_scratch.h"
#include "floor_fixture.h"
#include "json_lines.h"

using namespace yelk::test;

namespace {

constexpr int RunMs = 120000;

}  // namespace

class TestCliFloor : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void numbersNeverSharedByConcurrentStations_data();
  void numbersNeverSharedByConcurrentStations();
  void databaseLostMidRoundSpoolsAndDeliversOnce();
  void refusedBeforeAnyByteIsSent_data();
  void refusedBeforeAnyByteIsSent();
  void quotesAreStoredAsTextAndReported();
  void traceLinesWholeBesideTheDatabase_data();
  void traceLinesWholeBesideTheDatabase();

 private:
  QProcessEnvironment Environment() const;

  CliScratch cli_{YELKISP_CLI_PATH};
  QString uri_, socket_, password_;
};

void TestCliFloor::initTestCase() {
  QVERIFY(cli_.IsValid());
  uri_ = ClusterState("uri");
  socket_ = ClusterState("socket");
  password_ = ClusterState("password");
  QVERIFY2(OpenCluster("pg"), qPrintable(QSqlDatabase::database("pg", false).lastError().text()));
  QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
  sqlite.setDatabaseName(cli_.Path("floor.sqlite"));
  QVERIFY(QDir().mkpath(cli_.Path("state")));
}

void TestCliFloor::cleanupTestCase() {
  QSqlDatabase::database("pg").close();
  QSqlDatabase::database("sqlite").close();
}

// The spool goes under the scratch directory, never the user's own.
QProcessEnvironment TestCliFloor::Environment() const {
  // setProcessEnvironment replaces the child's whole environment, so the system's variables are
  // copied first and one is overridden.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  return environment;
}

// The values "pg" and "sqlite" are also the names of the connections that the test passes to
// Row(). "file" has no connection, and that case returns before the queries.
void TestCliFloor::numbersNeverSharedByConcurrentStations_data() {
  QTest::addColumn<QString>("source");
  QTest::newRow("one PostgreSQL database") << "pg";
  QTest::newRow("one SQLite file") << "sqlite";
  QTest::newRow("one serial file") << "file";
}

// Eight processes with four chips each, started together on one numbering:
// the 32 chips get the 32 numbers from the start, each once; the database
// holds one row per chip.
void TestCliFloor::numbersNeverSharedByConcurrentStations() {
  QFETCH(QString, source);
  constexpr int Stations = 8, Chips = 4, Start = 1000;
  const QString image = cli_.Write("never-" + source + ".bin", QByteArray(0x100, '\x11'));
  const QString log = "never-" + source + ".jsonl";
  Sims sims = StartSims(Stations * Chips);
  std::vector<std::unique_ptr<QProcess>> stations;
  for (int station = 0; station < Stations; ++station) {
    QStringList args = {"program", image, "--chip", "3", "--serial", "7FF0:4:be", "--serial-start",
                        QString::number(Start), "--log", log};
    if (source == "pg") args << "--db" << uri_ << "--serial-name" << "never-twice" << "--station" << QString("st%1").arg(station);
    if (source == "sqlite") args << "--db" << "floor.sqlite" << "--serial-name" << "never-twice";
    if (source == "file") args << "--serial-file" << "never.txt";
    stations.push_back(std::make_unique<QProcess>());
    stations.back()->setWorkingDirectory(cli_.Directory());
    stations.back()->setProcessEnvironment(Environment());
    stations.back()->start(YELKISP_CLI_PATH, args + PortArgs(sims, std::size_t(station * Chips), Chips));
  }
  for (auto& station : stations) {
    QVERIFY(station->waitForFinished(RunMs));
    QVERIFY2(station->exitCode() == 0, station->readAllStandardError());
  }
  QSet<qint64> numbers;
  for (const QJsonObject& line : JsonLines(cli_.Read(log))) numbers << line["serial"].toInteger();
  QCOMPARE(numbers.size(), Stations * Chips);
  QCOMPARE(*std::min_element(numbers.begin(), numbers.end()), Start);
  QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), Start + Stations * Chips - 1);
  if (source == "file") {
    QCOMPARE(cli_.Read("never.txt"), QByteArray::number(Start + Stations * Chips) + "\n");
    return;
  }
  QCOMPARE(FirstRow(source, "SELECT COUNT(*), COUNT(DISTINCT serial), MIN(serial) FROM yelkisp_results WHERE file = ?",
               {image}),
           QVariantList({Stations * Chips, Stations * Chips, Start}));
  QCOMPARE(FirstRow(source, "SELECT next_free FROM yelkisp_serials WHERE name = 'never-twice'").value(0).toInt(),
           Start + Stations * Chips);
}

// The server stops while two chips are being programmed (48 blocks, 13 s at
// 9600 baud, a wide margin over the stop): they finish, their rows go to the
// spool, the run ends with 3. The next run delivers them before its own, once: a third run
// finds nothing to deliver.
void TestCliFloor::databaseLostMidRoundSpoolsAndDeliversOnce() {
  const QString image = cli_.Write("lost.bin", QByteArray(0x1800, '\x22'));
  const QStringList args = {"program", image,          "--chip", "3",           "--no-verify", "--serial", "17F0:2:be",
                            "--db",    uri_,           "--serial-name", "lost", "--log",       "lost.jsonl"};
  Sims paced = StartSims(2, {"--baud", "9600"});
  QProcess run;
  run.setWorkingDirectory(cli_.Directory());
  run.setProcessEnvironment(Environment());
  run.start(YELKISP_CLI_PATH, args + PortArgs(paced, 0, 2));
  QByteArray out;
  QTRY_VERIFY_WITH_TIMEOUT((out += run.readAllStandardOutput()).count("Programowanie...") == 2, 30000);
  ServerFault server;
  QVERIFY(server.Do("pause", "resume"));
  QVERIFY(run.waitForFinished(RunMs));
  const QByteArray err = run.readAllStandardError();
  QCOMPARE(run.exitCode(), 3);
  QVERIFY2(err.contains("the rest wait in the spool file"), err);
  QVERIFY(!err.contains(password_.toUtf8()));
  QCOMPARE(cli_.Read("lost.jsonl").count("\"ok\":true"), 2);
  const QStringList spools = QDir(cli_.Path("state/yelkisp")).entryList({"spool-*.jsonl"});
  QCOMPARE(spools.size(), 1);
  const QString spool = cli_.Path("state/yelkisp/" + spools[0]);
  QVERIFY2(err.contains(spool.toUtf8()), err);
  QCOMPARE(cli_.Read("state/yelkisp/" + spools[0]).count('\n'), 2);
  QVERIFY(!cli_.Read("state/yelkisp/" + spools[0]).contains(password_.toUtf8()));

  QVERIFY(server.Undo());
  QSqlDatabase checks = QSqlDatabase::database("pg", false);
  checks.close();
  QVERIFY(checks.open());
  for (const QByteArray& delivered : {QByteArray("delivered to the database: 2"), QByteArray()}) {
    Sims next = StartSims(1);
    CliInput input;
    input.environment = Environment();
    const CliRun again = cli_.Run(args + PortArgs(next, 0, 1), input);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.err.contains("delivered"), !delivered.isEmpty());
    if (!delivered.isEmpty()) QVERIFY2(again.err.contains(delivered), again.err);
  }
  QCOMPARE(FirstRow("pg", "SELECT COUNT(*), COUNT(DISTINCT id), COUNT(DISTINCT serial) FROM yelkisp_results WHERE file = ?",
               {image}),
           QVariantList({4, 4, 4}));
  QCOMPARE(cli_.Read("state/yelkisp/" + spools[0]), QByteArray());
}

void TestCliFloor::refusedBeforeAnyByteIsSent_data() {
  QTest::addColumn<QStringList>("args");  // PGURI, SOCKET and PW stand for the cluster's
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("errPart");
  using L = QStringList;
  // The host is the scratch directory, where no server has a socket. The expected text also shows
  // the URI printed with its password taken out.
  QTest::newRow("no server") << L{"--db", "postgresql://yelk_station:PW@/yelk_floor?host=SCRATCH"} << 3
                             << "the database cannot be used (postgresql://yelk_station@/yelk_floor?host=";
  QTest::newRow("wrong password") << L{"--db", "postgresql://yelk_station:wrong-secret@/yelk_floor?host=SOCKET"} << 3
                                  << "password authentication failed";
  QTest::newRow("password in the query") << L{"--db", "postgresql:///yelk_floor?user=yelk_station&host=SOCKET&password=wrong-secret"}
                                         << 3 << "password authentication failed";
  QTest::newRow("no such database") << L{"--db", "postgresql://yelk_station:PW@/no_such_db?host=SOCKET"} << 3
                                    << "\"no_such_db\" does not exist";
  QTest::newRow("no rights") << L{"--db", "postgresql://yelk_station:PW@/yelk_locked?host=SOCKET"} << 3
                             << "permission denied";
  QTest::newRow("tables of a newer version") << L{"--db", "newer.sqlite"} << 3 << "of a newer version";
  // Two chips starting at 65535 need 65535 and 65536, but a two-byte field ends at 65535. This is
  // a usage error, hence status 2 and not 3.
  QTest::newRow("numbers past the field") << L{"--db", "fit.sqlite", "--serial-start", "65535"} << 2
                                          << "do not fit the --serial field: 65535..65536";
  QTest::newRow("two sources of numbers") << L{"--db", "PGURI", "--serial-file", "n.txt"} << 2
                                          << "--serial-file and --db are two sources of numbers";
}

// A database that cannot be used ends the command before any chip gets a
// byte; no message holds the password.
void TestCliFloor::refusedBeforeAnyByteIsSent() {
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QString, errPart);
  QVERIFY(WriteSqlite(cli_.Path("newer.sqlite"), {"CREATE TABLE IF NOT EXISTS yelkisp_schema(version INTEGER NOT NULL)",
                                                   "DELETE FROM yelkisp_schema", "INSERT INTO yelkisp_schema VALUES(99)"}));
  args.replaceInStrings("PGURI", uri_).replaceInStrings("SOCKET", socket_).replaceInStrings("PW", password_);
  args.replaceInStrings("SCRATCH", cli_.Directory());
  Sims sims = StartSims(2);
  CliInput input;
  input.environment = Environment();
  const CliRun run = cli_.Run(QStringList{"program", cli_.Write("r.bin", QByteArray(0x100, '\x33')),
                                                      "--chip", "3", "--serial", "7FF0:2:be"} +
                                              PortArgs(sims, 0, 2) + args, input);
  QVERIFY2(QString::fromUtf8(run.err).contains(errPart), run.err);
  QCOMPARE(run.exitCode, exitCode);
  QVERIFY2(!run.err.contains(password_.toUtf8()) && !run.err.contains("wrong-secret"), run.err);
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
}

// A file name and a station holding quotes and SQL land verbatim (bound
// values), and the report counts them per file and chip.
void TestCliFloor::quotesAreStoredAsTextAndReported() {
  const QString image = cli_.Write("x'); DROP TABLE yelkisp_results; --\".bin", QByteArray(0x100, '\x44'));
  const QString station = "line 'A'; --";
  Sims sims = StartSims(3);
  CliInput input;
  input.environment = Environment();
  const QStringList db = {"--db", uri_, "--station", station};
  QCOMPARE(cli_.Run(QStringList{"program", image, "--chip", "3", "--serial", "7FF0:2:be", "--serial-name", "quotes",
                                "--serial-start", "500"} + db + PortArgs(sims, 0, 2), input).exitCode, 0);
  QCOMPARE(cli_.Run(QStringList{"verify", image, "--chip", "3"} + db + PortArgs(sims, 2, 1), input).exitCode, 1);
  QCOMPARE(FirstRow("pg", "SELECT COUNT(*), MIN(station) FROM yelkisp_results WHERE file = ?", {image}),
           QVariantList({3, station}));

  const CliRun csv = cli_.Run({"report", "--db", uri_, "--station", station, "--csv"}, input);
  QCOMPARE(csv.exitCode, 0);
  QString quoted = image;
  quoted = "\"" + quoted.replace("\"", "\"\"") + "\"";
  const QStringList lines = QString::fromUtf8(csv.out).split('\n');
  QCOMPARE(lines.value(0), "steps,file,chip,passed,not verified,failed,first serial,last serial,last time");
  QVERIFY2(lines.value(1).startsWith("program," + quoted + ",W78E58B,2,0,0,500,501,20"), csv.out);
  QVERIFY2(lines.value(2).startsWith("verify," + quoted + ",W78E58B,0,0,1,,,20"), csv.out);
  QCOMPARE(lines.value(3), "");
  const CliRun failures = cli_.Run({"report", "--db", uri_, "--station", station, "--csv", "--failures"}, input);
  QCOMPARE(failures.exitCode, 0);
  QVERIFY2(failures.out.startsWith("failed,steps,message\n1,verify,Błąd sprawdzenia"), failures.out);

  const CliRun table = cli_.Run({"report", "--db", uri_, "--station", station, "--since", "2000-01-01"}, input);
  QCOMPARE(table.exitCode, 0);
  QVERIFY2(QRegularExpression(QRegularExpression::escape(image) + " +W78E58B +2 +0 +0 +500 +501 +20")
               .match(QString::fromUtf8(table.out)).hasMatch(), table.out);
  QVERIFY(!table.out.contains(password_.toUtf8()));
  const CliRun future = cli_.Run({"report", "--db", uri_, "--station", station, "--since", "2999-01-01", "--csv"}, input);
  QCOMPARE(future.out, "steps,file,chip,passed,not verified,failed,first serial,last serial,last time\n");
}

void TestCliFloor::traceLinesWholeBesideTheDatabase_data() {
  QTest::addColumn<QList<QStringList>>("chips");
  QTest::addColumn<int>("exitCode");
  QTest::newRow("one chip") << QList<QStringList>{{}} << 0;
  // Two chips refuse their erase at once: their rows are stored while the
  // other two still send their frames.
  QTest::newRow("four chips, two of them ending early")
      << QList<QStringList>{{}, {"--status-for", "6:7"}, {}, {"--status-for", "6:7"}} << 1;
}

// --trace with --db: the chips' frames come from the event loop while the
// database's thread says what it stored, and every line of stderr comes out
// whole, one of the kinds the tool writes.
void TestCliFloor::traceLinesWholeBesideTheDatabase() {
  QFETCH(QList<QStringList>, chips);
  QFETCH(int, exitCode);
  constexpr int Rounds = 12;  // each round's early rows a chance to land inside a line
  Sims sims = StartSims(chips);
  const QString station = "trace-" + QString::number(QDateTime::currentMSecsSinceEpoch());
  CliInput input;
  input.environment = Environment();
  input.stdinBytes = QByteArray(Rounds - 1, '\n') + "q\n";
  const CliRun run = cli_.Run(QStringList{"program", cli_.Write("trace.bin", QByteArray(0x8000, '\x5a')), "--chip", "3",
                                          "--db", uri_, "--station", station, "--trace", "--repeat"} + PortArgs(sims),
                              input);
  QCOMPARE(run.exitCode, exitCode);
  // A port's name before a line when there are several; what no line may hold
  // is the start of another: a time stamp or "db: " in its middle.
  QStringList names;
  for (const QString& device : Devices(sims)) names << QRegularExpression::escape(device + ": ");
  const QString port = chips.size() > 1 ? "(?:" + names.join('|') + ")" : "(?:)";
  const QString rest = "(?:(?!db: |\\[ *\\d+\\.\\d{6}\\]).)*$";
  const QString bytes = "(?: [0-9A-F]{2})+";
  const QRegularExpression frame("^" + port + "\\[ *\\d+\\.\\d{6}\\] (?:-> [^:\\[]*:" + bytes + "|<-(?: dropped)?" +
                                 bytes + "|-- time-out, no reply to " + rest + ")$");
  const QRegularExpression own("^(?:db: |yelkisp-cli: |" + names.join('|') + ")" + rest);
  QList<QByteArray> lines = run.err.split('\n');
  QCOMPARE(lines.takeLast(), QByteArray());  // the last line ended too
  int frames = 0, stored = 0;
  for (const QByteArray& line : lines) {
    const QString text = QString::fromUtf8(line);
    if (frame.match(text).hasMatch()) ++frames;
    else QVERIFY2(own.match(text).hasMatch(), line);
    if (text.startsWith("db: inserted a result in ")) ++stored;
  }
  const int rows = int(chips.size()) * Rounds;
  QCOMPARE(stored, rows);
  QVERIFY(frames > Rounds * 2 * 256);  // a chip's blocks programmed and verified, with the replies
  QCOMPARE(FirstRow("pg", "SELECT COUNT(*) FROM yelkisp_results WHERE station = ?", {station}).value(0).toInt(), rows);
}

QTEST_GUILESS_MAIN(TestCliFloor)
#include "tst_cli_floor.moc"
