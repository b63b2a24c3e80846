// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli report --log: damaged lines are named and left out, never
// fatal; several logs are several stations; what is refused.
#include <QRegularExpression>
#include <QTest>

#include "cli_scratch.h"

using namespace yelk::test;

namespace {

// A line as the program writes it, at `time` (UTC).
QByteArray Line(const QString& time, bool ok, int serial, const QString& message = "Układ zaprogramowany.",
                const QString& extra = {}) {
  return QString(R"({"time":"%1","port":"/dev/ttyUSB0","chip":"W78E58B","file":"app.hex","sum":"12AB","crc":"0F0E",)"
                 R"("serial":%2,"steps":["erase","program","verify"],"ok":%3,"message":"%4","seconds":9.125%5})"
                 "\n")
      .arg(time).arg(serial).arg(ok ? "true" : "false", message, extra)
      .toUtf8();
}

}  // namespace

class TestCliReportLog : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(cli_.IsValid()); }
  void damagedLinesAreNamedAndLeftOut();
  void manyDamagedLinesNamedByTheFirst();
  void logsAreStations();
  void refused_data();
  void refused();

 private:
  CliRun Report(const QStringList& args) const {
    CliInput input;
    input.environment.insert("TZ", "UTC0");
    return cli_.Run(QStringList{"report"} + args, input);
  }

  CliScratch cli_{YELKISP_CLI_PATH};
};

// A torn line (a crash), text that is no JSON, a line without "ok", a
// blank line and a line of a later version with fields of its own among
// good ones: the report counts the good ones, names the others with their
// numbers and reasons on stderr, and ends with 0.
void TestCliReportLog::damagedLinesAreNamedAndLeftOut() {
  QByteArray log = Line("2026-05-04T06:00:01.000Z", true, 1);
  log += Line("2026-05-04T06:00:02.000Z", true, 2).left(70) + "\n";
  log += "not json at all\n\n";
  log += Line("2026-05-04T06:00:03.000Z", false, 3, "Błąd sprawdzenia.").replace(R"("ok":false,)", "");
  log += Line("2026-05-04T06:00:04.000Z", false, 4, "Błąd sprawdzenia.", R"(,"image_sum":"1111","more":{"x":[1]})");
  log += Line("2026-05-04T06:00:05.000Z", true, 5);
  const CliRun run = Report({"--log", cli_.Write("line-1.jsonl", log)});
  QCOMPARE(run.exitCode, 0);
  QVERIFY2(QRegularExpression(R"(\napp.hex +W78E58B +2 +0 +1 +1 +5 +2026-05-04T06:00:05.000\+00:00\n)")
               .match(QString::fromUtf8(run.out)).hasMatch(),
           run.out);
  QVERIFY2(run.out.contains("\n     1  program  Błąd sprawdzenia.\n"), run.out);
  const QString path = cli_.Path("line-1.jsonl");
  QCOMPARE(QString::fromUtf8(run.err),
           "yelkisp-cli: " + path + ":2: damaged line left out: not a JSON object (broken at column 71)\n"
           "yelkisp-cli: " + path + ":3: damaged line left out: not a JSON object (broken at column 1)\n"
           "yelkisp-cli: " + path + ":5: damaged line left out: no field ok\n"
           "yelkisp-cli: " + path + ": 3 damaged lines left out (of 6)\n");
}

// A log of damage is named by its first twenty lines, then counted.
void TestCliReportLog::manyDamagedLinesNamedByTheFirst() {
  QByteArray log;
  for (int i = 0; i < 500; ++i) log += "{\"time\":\n";
  log += Line("2026-05-04T06:00:05.000Z", true, 5);
  const CliRun run = Report({"--log", cli_.Write("damaged.jsonl", log), "--csv"});
  QCOMPARE(run.exitCode, 0);
  QVERIFY2(run.out.endsWith("\nprogram,app.hex,W78E58B,1,0,0,5,5,2026-05-04T06:00:05.000+00:00\n"), run.out);
  const QList<QByteArray> lines = run.err.trimmed().split('\n');
  QCOMPARE(lines.size(), 21);
  QVERIFY2(lines[19].contains("damaged.jsonl:20: damaged line left out"), lines[19]);
  QVERIFY2(lines[20].endsWith("damaged.jsonl: 500 damaged lines left out (of 501)"), lines[20]);
}

// Each log is the station of its file's name, unless its lines name one;
// --station keeps one of them, and the tables add up the rest.
void TestCliReportLog::logsAreStations() {
  const QString a = cli_.Write("line-a.jsonl", Line("2026-05-04T06:00:00.000Z", true, 10) +
                                                   Line("2026-05-04T07:00:00.000Z", false, 11, "Błąd."));
  const QString b = cli_.Write("line-b.log", Line("2026-05-04T08:00:00.000Z", true, 12) +
                                                 Line("2026-05-04T08:30:00.000Z", true, 13, "ok", R"(,"station":"line-c")"));
  const CliRun both = Report({"--log", a, "--log", b, "--csv"});
  QVERIFY2(both.out.contains("\nprogram,app.hex,W78E58B,3,0,1,10,13,2026-05-04T08:30:00.000+00:00\n"), both.out);
  const CliRun onlyA = Report({"--log", a, "--log", b, "--csv", "--station", "line-a"});
  QVERIFY2(onlyA.out.contains("\nprogram,app.hex,W78E58B,1,0,1,10,11,2026-05-04T07:00:00.000+00:00\n"), onlyA.out);
  const CliRun onlyB = Report({"--log", a, "--log", b, "--csv", "--station", "line-b"});
  QVERIFY2(onlyB.out.contains("\nprogram,app.hex,W78E58B,1,0,0,12,12,2026-05-04T08:00:00.000+00:00\n"), onlyB.out);
  const CliRun named = Report({"--log", a, "--log", b, "--csv", "--station", "line-c"});
  QVERIFY2(named.out.contains("\nprogram,app.hex,W78E58B,1,0,0,13,13,2026-05-04T08:30:00.000+00:00\n"), named.out);
  const CliRun since = Report({"--log", a, "--log", b, "--since", "2026-05-05"});
  QCOMPARE(since.out, QByteArray("no results in the log (--since 2026-05-05)\n"));
}

void TestCliReportLog::refused_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("errPart");
  QTest::newRow("a log and a database") << QStringList{"--log", "LOG", "--db", "x.sqlite"} << 2
                                        << "give --db or --log, not both";
  QTest::newRow("neither") << QStringList{"--csv"} << 2 << "--db or --log is required";
  QTest::newRow("a log that is not there") << QStringList{"--log", "LOG", "--log", "no-such.jsonl"} << 3
                                           << "the log cannot be read (no-such.jsonl: No such file or directory)";
  QTest::newRow("a directory") << QStringList{"--log", "."} << 3 << "the log cannot be read (.: Is a directory)";
  QTest::newRow("a device that never ends") << QStringList{"--log", "/dev/zero"} << 3
                                            << "the log cannot be read (/dev/zero: not a regular file)";
  QTest::newRow("a bad day") << QStringList{"--log", "LOG", "--since", "2026-02-30"} << 2
                             << "--since takes a date, YYYY-MM-DD: 2026-02-30";
}

// Refused with nothing on stdout: no half report.
void TestCliReportLog::refused() {
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QString, errPart);
  args.replaceInStrings("LOG", cli_.Write("good.jsonl", Line("2026-05-04T06:00:00.000Z", true, 1)));
  const CliRun run = Report(args);
  QCOMPARE(run.exitCode, exitCode);
  QVERIFY2(run.err.contains(errPart.toUtf8()), run.err);
  QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestCliReportLog)
#include "tst_cli_report_log.moc"
