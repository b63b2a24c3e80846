// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line says of each chip, against yelkisp-chipsim on
// ptys: a chip programmed without a verify is "not verified", never "ok"; a
// chip a signal stopped is "stopped", never "failed", in the round's table,
// the run's totals, and in the report of its log and of its database.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

#include "cli_scratch.h"
#include "sim_chips.h"

using namespace yelk::test;

class TestCliCounts : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(cli_.IsValid()); }
  void programmedWithoutAVerifyIsNotOk();
  void stoppedChipsAreNoFailures();

 private:
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
  QString Image() { return cli_.Write("c.bin", QByteArray(0x1000, '\x3C')); }
};

// Two chips without a verify, one with a verify that fails (a chip that
// refuses its program frames cannot be read back either): the rows say
// which were not verified, the count keeps them apart from the ok ones.
void TestCliCounts::programmedWithoutAVerifyIsNotOk() {
  Sims sims = StartSims({{}, {}});
  const CliRun run =
      cli_.Run(QStringList{"program", Image(), "--chip", "3", "--no-verify"} + PortArgs(Devices(sims)));
  QCOMPARE(run.exitCode, 0);
  for (const QString& port : Devices(sims))
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(port) + " +.*\\(not verified\\) +\\d+\\.\\d$",
                                QRegularExpression::MultilineOption).match(QString::fromUtf8(run.out)).hasMatch(),
             run.out);
  QVERIFY2(run.out.endsWith("\n0 ok, 2 not verified, 0 failed\n"), run.out);

  Sims checked = StartSims({{}, {}});
  const CliRun verified = cli_.Run(QStringList{"program", Image(), "--chip", "3"} + PortArgs(Devices(checked)));
  QCOMPARE(verified.exitCode, 0);
  QVERIFY2(!verified.out.contains("not verified") && verified.out.endsWith("\n2 ok, 0 failed\n"), verified.out);
}

// SIGINT part way through a --repeat run on three chips paced at 9600 baud,
// one of which refuses its program frames: the refused one failed, the
// other two were stopped; the report of the log and of the database says
// the same, the stops among no failure.
void TestCliCounts::stoppedChipsAreNoFailures() {
  Sims sims = StartSims({{"--baud", "9600"}, {"--baud", "9600"}, {"--status-for", "1:12"}});
  QFile::remove(cli_.Path("stops.jsonl"));
  QFile::remove(cli_.Path("stops.sqlite"));
  QProcess cli;
  cli.setWorkingDirectory(cli_.Directory());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  cli.setProcessEnvironment(environment);
  cli.start(YELKISP_CLI_PATH, QStringList{"program", Image(), "--chip", "3", "--repeat", "--log", "stops.jsonl",
                                          "--db", "stops.sqlite", "--station", "line-s"} + PortArgs(Devices(sims)));
  QTRY_VERIFY_WITH_TIMEOUT(cli.peek(1 << 16).count("Programowanie...") >= 2, 20000);
  QTest::qWait(300);
  ::kill(pid_t(cli.processId()), SIGINT);
  QVERIFY(cli.waitForFinished(10000));
  QCOMPARE(cli.exitCode(), 1);
  const QByteArray out = cli.readAllStandardOutput();
  QVERIFY2(out.contains("\n0 ok, 1 failed, 2 stopped\n"), out);
  QVERIFY2(out.endsWith("\nrounds: 1; chips: 0 ok, 1 failed, 2 stopped\n"), out);

  for (const QStringList& source : {QStringList{"--log", "stops.jsonl"}, QStringList{"--db", "stops.sqlite"}}) {
    CliInput input;
    input.environment = environment;
    const CliRun report = cli_.Run(QStringList{"report"} + source, input);
    QVERIFY2(report.exitCode == 0, report.err);
    const QString text = QString::fromUtf8(report.out);
    const auto has = [&text](const QString& pattern) {
      return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
    };
    const QString image = QRegularExpression::escape(cli_.Path("c.bin"));
    QVERIFY2(has("^" + image + " +W78E58B +0 +0 +1 "), report.out);        // 0 passed, 0 not verified, 1 failed
    QVERIFY2(has("^ +1 +program +"), report.out);                            // the one failure alone
    QVERIFY2(!text.contains("Operacja przerwana"), report.out);             // no stop among the failures
    QVERIFY2(has("^program +" + image + " +W78E58B +2$"), report.out);      // the stops apart
  }
}

QTEST_GUILESS_MAIN(TestCliCounts)
#include "tst_cli_counts.moc"
