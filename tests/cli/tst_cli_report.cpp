// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli report against the throw-away PostgreSQL cluster and SQLite
// files: the yield counts program runs only, those programmed without a
// verify apart from the passed ones, other runs are shown apart, a
// missing database is an error and is not created, CSV cells that a
// spreadsheet would run as formulas are defused, an empty result says so,
// times are local with their offset or UTC; the log of the same chips gives
// the same tables as the database.
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "cli_scratch.h"
#include "floor_fixture.h"

using namespace yelk::test;

class TestCliReport : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void yieldCountsProgramRunsOnly_data();
  void yieldCountsProgramRunsOnly();
  void missingDatabaseIsRefusedNotCreated_data();
  void missingDatabaseIsRefusedNotCreated();
  void csvCellsAreDefused_data();
  void csvCellsAreDefused();
  void emptyResultSaysSo();
  void timesLocalWithOffsetOrUtc_data();
  void timesLocalWithOffsetOrUtc();
  void logAndDatabaseGiveTheSameTables_data();
  void logAndDatabaseGiveTheSameTables();

 private:
  void RecordSameChips(const QString& engine);
  CliRun Cli(const QStringList& args, const QString& timeZone = "UTC0") const;
  QString Target(const QString& engine) const { return engine == "pg" ? uri_ : cli_.Path("rows.sqlite"); }
  void InsertRow(const QString& engine, const QString& station, const QString& file, const QString& time,
                 bool ok, const QString& message);

  CliScratch cli_{YELKISP_CLI_PATH};
  QString uri_;
  QSet<QString> recorded_;  // the engines RecordSameChips has run on
};

CliRun TestCliReport::Cli(const QStringList& args, const QString& timeZone) const {
  CliInput input;
  input.environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  input.environment.insert("TZ", timeZone);
  return cli_.Run(args, input);
}

// The tables are made by the program itself, by a first run on each engine.
void TestCliReport::initTestCase() {
  QVERIFY(cli_.IsValid());
  uri_ = ClusterState("uri");
  Sims sims = StartSims(1);
  for (const QString engine : {"pg", "sqlite"})
    QCOMPARE(Cli(QStringList{"blank", "--chip", "3", "--db", Target(engine), "--station", "setup"} + PortArgs(sims))
                 .exitCode, 0);
  QVERIFY(OpenCluster("pg"));
  QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
  sqlite.setDatabaseName(Target("sqlite"));
  QVERIFY(sqlite.open());
}

void TestCliReport::cleanupTestCase() {
  QSqlDatabase::database("pg").close();
  QSqlDatabase::database("sqlite").close();
}

// A program run's row, as the program writes one, at `time` (UTC).
void TestCliReport::InsertRow(const QString& engine, const QString& station, const QString& file, const QString& time,
                              bool ok, const QString& message) {
  static int id = 0;
  const QString timeValue = engine == "pg" ? "CAST(? AS TIMESTAMPTZ)" : "?";
  const QVariantList row = FirstRow(engine,
           "INSERT INTO yelkisp_results(id, time, station, port, chip, file, sum, crc, serial, steps, ok, message, "
           "seconds) VALUES(?, " + timeValue + ", ?, 'COM1', 'W78E58B', ?, '0000', '0000', NULL, "
           "'[\"erase\",\"program\",\"verify\"]', ?, ?, 1.5) RETURNING id",
           {QString("fixture-%1").arg(++id), time, station, file, ok, message});
  QVERIFY2(!row.isEmpty(), "the fixture row was not inserted");
}

void TestCliReport::yieldCountsProgramRunsOnly_data() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("PostgreSQL") << "pg";
  QTest::newRow("SQLite") << "sqlite";
}

// Two chips programmed with numbers; then the plain file verified against
// the first (its number differs: a failed verify, not a failed chip), an
// other file verified against a blank chip, the second erased and blank
// checked. The yield stays 2 passed, 0 failed.
void TestCliReport::yieldCountsProgramRunsOnly() {
  QFETCH(QString, engine);
  const QString station = "yield-" + engine;
  const QStringList db = {"--chip", "3", "--db", Target(engine), "--station", station};
  const QString image = cli_.Write("yield.bin", QByteArray(0x100, '\x61'));
  const QString other = cli_.Write("other.bin", QByteArray(0x100, '\x62'));
  Sims sims = StartSims(3);
  const auto port = [&](std::size_t i) { return QStringList{"--port", sims[i]->device()}; };
  QCOMPARE(Cli(QStringList{"program", image, "--serial", "7FF0:2:be", "--serial-start", "100"} + db + port(0) + port(1)
                   + (engine == "pg" ? QStringList{"--serial-name", station} : QStringList{})).exitCode, 0);
  QCOMPARE(Cli(QStringList{"verify", image} + db + port(0)).exitCode, 1);
  QCOMPARE(Cli(QStringList{"verify", other} + db + port(2)).exitCode, 1);
  QCOMPARE(Cli(QStringList{"erase"} + db + port(1)).exitCode, 0);
  QCOMPARE(Cli(QStringList{"blank"} + db + port(1)).exitCode, 0);

  const CliRun text = Cli({"report", "--db", Target(engine), "--station", station});
  QVERIFY2(text.exitCode == 0, text.err);
  const QString out = QString::fromUtf8(text.out);
  const auto has = [&](const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(out).hasMatch();
  };
  const QString time = "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\+00:00$";
  QVERIFY2(has("^program runs, per file and chip:\\n"), text.out);
  QVERIFY2(has("^" + QRegularExpression::escape(image) + " +W78E58B +2 +0 +0 +100 +101 +" + time), text.out);
  QVERIFY2(has("^verify +" + QRegularExpression::escape(image) + " +W78E58B +0 +1 +- +- +" + time), text.out);
  QVERIFY2(has("^verify +" + QRegularExpression::escape(other) + " +W78E58B +0 +1 +- +- +" + time), text.out);
  QVERIFY2(has("^erase +- +W78E58B +1 +0 +- +- +"), text.out);
  QVERIFY2(has("^blank +- +W78E58B +1 +0 +- +- +"), text.out);
  QVERIFY2(has("^ +1 +verify +Błąd sprawdzenia\\. \\(first block that differs: 07F80–07FFF\\)$"), text.out);
  QVERIFY2(has("^ +1 +verify +Błąd sprawdzenia\\. \\(first block that differs: 00000–0007F\\)$"), text.out);
  QCOMPARE(out.count(QRegularExpression("^ +\\d+ +program ", QRegularExpression::MultilineOption)), 0);

  const CliRun csv = Cli({"report", "--db", Target(engine), "--station", station, "--csv"});
  const QStringList lines = QString::fromUtf8(csv.out).split('\n');
  QCOMPARE(lines.size(), 7);  // the heads, five kinds of run and file, the end of the last line
  QCOMPARE(lines[0], "steps,file,chip,passed,not verified,failed,first serial,last serial,last time");
  QVERIFY2(lines[1].startsWith("program," + image + ",W78E58B,2,0,0,100,101,"), csv.out);
}

void TestCliReport::missingDatabaseIsRefusedNotCreated_data() {
  QTest::addColumn<QString>("target");  // PGLOCKED: the cluster's database without the tables
  QTest::addColumn<QString>("errPart");
  QTest::newRow("a mistyped SQLite path") << "no-such.sqlite" << "(no-such.sqlite: no such file)";
  QTest::newRow("a SQLite file without the tables") << "other.sqlite" << "no yelkisp_results table";
  QTest::newRow("a PostgreSQL database without the tables") << "PGLOCKED" << "no yelkisp_results table";
}

// Exit 3, and the file or the tables are still not there.
void TestCliReport::missingDatabaseIsRefusedNotCreated() {
  QFETCH(QString, target);
  QFETCH(QString, errPart);
  QVERIFY(WriteSqlite(cli_.Path("other.sqlite"), {"CREATE TABLE IF NOT EXISTS parts(name TEXT)"}));
  target.replace("PGLOCKED", QString(uri_).replace("/yelk_floor?", "/yelk_locked?"));
  const CliRun run = Cli({"report", "--db", target});
  QCOMPARE(run.exitCode, 3);
  QVERIFY2(run.err.contains(errPart.toUtf8()), run.err);
  QCOMPARE(run.out, QByteArray());
  QCOMPARE(cli_.Read("no-such.sqlite"), QByteArray("(absent)"));
  QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
  other.setDatabaseName(cli_.Path("other.sqlite"));
  QVERIFY(other.open());
  QCOMPARE(other.tables(), QStringList{"parts"});
  other.close();
}

void TestCliReport::csvCellsAreDefused_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("written");
  QTest::newRow("=") << "=HYPERLINK(\"http://x\",\"y\")" << "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"";
  QTest::newRow("+") << "+1+2" << "\"'+1+2\"";
  QTest::newRow("-") << "-2+3" << "\"'-2+3\"";
  QTest::newRow("@") << "@SUM(A1)" << "\"'@SUM(A1)\"";
  QTest::newRow("tab") << "\t=1" << "\"'\t=1\"";
  QTest::newRow("carriage return") << "\r=1" << "\"'\r=1\"";
  QTest::newRow("= inside is text") << "app=1.hex" << "app=1.hex";
  QTest::newRow("comma, quoted only") << "a,b.hex" << "\"a,b.hex\"";
}

// In the run table's file cell and the failures' message cell alike.
void TestCliReport::csvCellsAreDefused() {
  QFETCH(QString, cell);
  QFETCH(QString, written);
  const QString station = "csv " + QString(QTest::currentDataTag());
  InsertRow("sqlite", station, cell, "2026-05-04T15:02:11.384Z", true, "ok");
  InsertRow("sqlite", station, "b.hex", "2026-05-04T15:02:11.384Z", false, cell);
  const CliRun runs = Cli({"report", "--db", Target("sqlite"), "--station", station, "--csv"});
  QVERIFY2(runs.out.contains(("\nprogram," + written + ",W78E58B,1,0,0,,,2026-05-04T15:02:11.384+00:00\n").toUtf8()),
           runs.out);
  const CliRun failures = Cli({"report", "--db", Target("sqlite"), "--station", station, "--csv", "--failures"});
  QCOMPARE(QString::fromUtf8(failures.out), "failed,steps,message\n1,program," + written + "\n");
}

// Nothing matched: the table says so in words; CSV gives its heads on
// stdout and the words on stderr.
void TestCliReport::emptyResultSaysSo() {
  const CliRun text = Cli({"report", "--db", Target("sqlite"), "--since", "2999-01-01"});
  QCOMPARE(text.exitCode, 0);
  QCOMPARE(text.out, QByteArray("no results in the database (--since 2999-01-01)\n"));
  const CliRun csv = Cli({"report", "--db", Target("pg"), "--station", "nobody", "--csv", "--failures"});
  QCOMPARE(csv.exitCode, 0);
  QCOMPARE(csv.out, QByteArray("failed,steps,message\n"));
  QVERIFY2(csv.err.contains("no results in the database (--station nobody)"), csv.err);
}

void TestCliReport::timesLocalWithOffsetOrUtc_data() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("PostgreSQL") << "pg";
  QTest::newRow("SQLite") << "sqlite";
}

// 22:30 UTC on 3 May is 01:30 on 4 May three hours east: --since 2026-05-04
// takes it in local time and leaves it out in UTC.
void TestCliReport::timesLocalWithOffsetOrUtc() {
  QFETCH(QString, engine);
  const QString station = "zone-" + engine;
  InsertRow(engine, station, "zone.hex", "2026-05-03T22:30:00.250Z", true, "ok");
  const QStringList report = {"report", "--db", Target(engine), "--station", station, "--csv"};
  const CliRun local = Cli(report + QStringList{"--since", "2026-05-04"}, "XST-3");
  QVERIFY2(local.out.contains(",2026-05-04T01:30:00.250+03:00\n"), local.out + local.err);
  const CliRun utc = Cli(report + QStringList{"--utc"}, "XST-3");
  QVERIFY2(utc.out.contains(",2026-05-03T22:30:00.250Z\n"), utc.out + utc.err);
  const CliRun utcSince = Cli(report + QStringList{"--utc", "--since", "2026-05-04"}, "XST-3");
  QCOMPARE(utcSince.out, QByteArray("steps,file,chip,passed,not verified,failed,first serial,last serial,last time\n"));
}

// One station's chips, each recorded in its log and in the database at once:
// numbered program runs that pass, one that fails (a chip that refuses its
// program frames), verify runs that fail, an erase and a blank check; then
// two chips programmed without a verify (never read back) and one that fails
// so, which is a failed chip and no unverified one.
void TestCliReport::RecordSameChips(const QString& engine) {
  if (recorded_.contains(engine)) return;
  recorded_.insert(engine);
  const QString station = "same-" + engine;
  const QStringList floor = {"--chip", "3", "--db", Target(engine), "--station", station,
                             "--log", cli_.Path(station + ".jsonl")};
  const QString image = cli_.Write("same.bin", QByteArray(0x100, '\x33'));
  const QString other = cli_.Write("same-other.bin", QByteArray(0x100, '\x0c'));
  Sims sims = StartSims(3);
  Sims refusing = StartSims(1, {"--status-for", "1:12"});
  const auto port = [&](std::size_t i) { return QStringList{"--port", sims[i]->device()}; };
  const QStringList numbers = {"--serial", "7FF0:2:be", "--serial-start", "500"};
  const QStringList named = {"--serial-name", station};
  QCOMPARE(Cli(QStringList{"program", image} + numbers + named + floor + PortArgs(sims)).exitCode, 0);
  QCOMPARE(Cli(QStringList{"program", other} + numbers + named + floor + PortArgs(refusing)).exitCode, 1);
  QCOMPARE(Cli(QStringList{"verify", other} + floor + port(1) + port(2)).exitCode, 1);
  QCOMPARE(Cli(QStringList{"erase"} + floor + port(2)).exitCode, 0);
  QCOMPARE(Cli(QStringList{"blank"} + floor + port(2)).exitCode, 0);
  QCOMPARE(Cli(QStringList{"program", image} + numbers + named + floor + port(2)).exitCode, 0);
  const CliRun unverified = Cli(QStringList{"program", image, "--no-verify"} + numbers + named + floor + port(0) + port(1));
  QVERIFY2(unverified.out.contains("0 ok, 2 not verified"), unverified.out);
  QCOMPARE(Cli(QStringList{"program", image, "--no-verify"} + numbers + named + floor + PortArgs(refusing)).exitCode, 1);
}

void TestCliReport::logAndDatabaseGiveTheSameTables_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<QStringList>("options");
  for (const QString engine : {"sqlite", "pg"}) {
    const char* name = engine == "pg" ? "PostgreSQL" : "SQLite";
    QTest::addRow("%s, tables", name) << engine << QStringList{};
    QTest::addRow("%s, failures", name) << engine << QStringList{"--failures"};
    QTest::addRow("%s, CSV", name) << engine << QStringList{"--csv"};
    QTest::addRow("%s, CSV of failures", name) << engine << QStringList{"--csv", "--failures"};
    QTest::addRow("%s, UTC since today", name) << engine
        << QStringList{"--utc", "--since", QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd")};
    QTest::addRow("%s, page", name) << engine << QStringList{"--html", "PAGE"};
    QTest::addRow("%s, since tomorrow", name) << engine
        << QStringList{"--since", QDate::currentDate().addDays(1).toString("yyyy-MM-dd")};
  }
}

// The report of the station's log and of its rows in the database, with
// the same options, print the same bytes; the chips programmed without a
// verify are apart from the passed in both, the text's tables and the CSV.
void TestCliReport::logAndDatabaseGiveTheSameTables() {
  QFETCH(QString, engine);
  QFETCH(QStringList, options);
  RecordSameChips(engine);
  const QString station = "same-" + engine;
  const QStringList logOptions = QStringList(options).replaceInStrings("PAGE", cli_.Path("from-log.html"));
  const QStringList dbOptions = QStringList(options).replaceInStrings("PAGE", cli_.Path("from-db.html"));
  const CliRun fromLog = Cli(QStringList{"report", "--log", cli_.Path(station + ".jsonl"), "--station", station} +
                                 logOptions, "XST-3");
  const CliRun fromDb = Cli(QStringList{"report", "--db", Target(engine), "--station", station} + dbOptions, "XST-3");
  QCOMPARE(fromLog.exitCode, 0);
  QCOMPARE(fromDb.exitCode, 0);
  if (options.contains("--html")) {
    // The same page but for the line that says where it came from and when.
    const QRegularExpression head("<p>From the [^\\n]*\\n");
    const QString logPage = QString::fromUtf8(cli_.Read("from-log.html")).remove(head);
    QVERIFY2(logPage.contains("<section class=\"station\" data-station=\"" + station + "\">"), qPrintable(logPage.left(2000)));
    QCOMPARE(logPage, QString::fromUtf8(cli_.Read("from-db.html")).remove(head));
    return;
  }
  if (options.contains("--since") && !options.contains("--utc")) {
    QVERIFY2(fromLog.out.startsWith("no results in the log (--since"), fromLog.out);
    QCOMPARE(QByteArray(fromLog.out).replace("in the log", "in the database"), fromDb.out);
    return;
  }
  QCOMPARE(QString::fromUtf8(fromLog.out), QString::fromUtf8(fromDb.out));
  QCOMPARE(fromLog.err, QByteArray());
  const QString out = QString::fromUtf8(fromLog.out);
  const auto has = [&out](const QString& pattern) { return QRegularExpression(pattern).match(out).hasMatch(); };
  if (options.isEmpty()) {
    QVERIFY2(has(R"(\nfile +chip +passed +not verified +failed +first serial +last serial +last time\n)"), fromLog.out);
    QVERIFY2(has(R"(\n\S+same.bin +W78E58B +4 +2 +1 +500 +507 )"), fromLog.out);
    QVERIFY2(has(R"(\n\S+same-other.bin +W78E58B +0 +0 +1 +503 +503 )"), fromLog.out);
    QVERIFY2(has(R"(\nsteps +file +chip +passed +failed +first serial)"), fromLog.out);  // never unverified
    QVERIFY2(has(R"(\nverify +\S+same-other.bin +W78E58B +0 +2 )"), fromLog.out);
    QVERIFY2(fromLog.out.contains("\nerase "), fromLog.out);
  }
  if (options == QStringList{"--csv"}) {
    QVERIFY2(out.startsWith("steps,file,chip,passed,not verified,failed,first serial,last serial,last time\n"),
             fromLog.out);
    QVERIFY2(has(R"(\nprogram,\S+same.bin,W78E58B,4,2,1,500,507,)"), fromLog.out);
    QVERIFY2(has(R"(\nverify,\S+same-other.bin,W78E58B,0,0,2,,,)"), fromLog.out);
  }
}

QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_cli_report.moc"
