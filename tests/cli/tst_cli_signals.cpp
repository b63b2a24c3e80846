// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real stop signals to yelkisp-cli (SIGHUP as the terminal closes, SIGTERM,
// SIGINT) at several moments of a run, with every source of numbers, against
// simulated chips on ptys and the test run's PostgreSQL cluster: the run ends
// within the bound with the status of a stop, every chip that started is in
// the log with the steps it ran (its row in the database or the spool), and
// a run after it hands out no number twice.
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <memory>

#include "common/texts.h"
#include "floor_fixture.h"
#include "stopped_runs.h"
#include "test_files.h"

using namespace yelk::test;

namespace {

constexpr int BoundMs = 2000;  // from the signal to the process's end
constexpr int RunMs = 60000;

}  // namespace

class TestCliSignals : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyStopSignalEndsTheRunCleanly_data();
  void everyStopSignalEndsTheRunCleanly();
  void secondSignalEndsAtOnceTheLogWritten();
  void readerOfTheOutputGoneMidChip();

 private:
  QStringList Arguments(const QString& work, const Sims& sims, const QString& source, const QString& tag) const;
  std::unique_ptr<QProcess> Start(const QString& work, const QStringList& arguments) const;
  QString m_uri;
};

// The floor's tables, as any station leaves them.
void TestCliSignals::initTestCase() {
  m_uri = ClusterState("uri");
  QTemporaryDir work;
  Sims sims = StartSims(1);
  auto blank = Start(work.path(), QStringList{"blank", "--chip", "3", "--db", m_uri} + PortArgs(sims));
  QVERIFY(blank->waitForFinished(RunMs));
  QCOMPARE(blank->exitCode(), 0);
  QVERIFY(OpenCluster("check"));
}

QStringList TestCliSignals::Arguments(const QString& work, const Sims& sims, const QString& source,
                                      const QString& tag) const {
  QStringList arguments{"program", work + "/app.bin", "--chip", "3", "--serial", "17F0:4:be", "--log",
                        work + "/line.jsonl", "--repeat"};
  arguments += PortArgs(sims);
  if (source == "start") arguments << "--serial-start" << "41";
  if (source == "file") arguments << "--serial-file" << work + "/next.txt";
  if (source == "database") arguments << "--db" << m_uri << "--serial-name" << tag << "--station" << tag;
  return arguments;
}

std::unique_ptr<QProcess> TestCliSignals::Start(const QString& work, const QStringList& arguments) const {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_STATE_HOME", work + "/state");
  process->setProcessEnvironment(environment);
  process->setWorkingDirectory(work);
  process->start(YELKISP_CLI_PATH, arguments);
  return process;
}

void TestCliSignals::everyStopSignalEndsTheRunCleanly_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<QString>("moment");  // reserving, programming, row-waits, prompt
  QTest::addColumn<QString>("source");  // start, file, database
  QTest::addColumn<int>("exitCode");
  const struct {
    int signal;
    const char* moment;
    const char* source;
    int exitCode;  // 3: stopped before a chip, or rows left in the spool
  } rows[] = {
      {SIGHUP, "reserving", "file", 3},       {SIGTERM, "reserving", "database", 3},
      {SIGHUP, "programming", "start", 1},    {SIGINT, "programming", "file", 1},
      {SIGHUP, "programming", "database", 1}, {SIGHUP, "row-waits", "database", 3},
      {SIGINT, "row-waits", "database", 3},   {SIGHUP, "prompt", "file", 1},
      {SIGTERM, "prompt", "start", 1},
  };
  for (const auto& row : rows)
    QTest::newRow(qPrintable(QString("%1 while %2, numbers from %3").arg(strsignal(row.signal), row.moment, row.source)))
        << row.signal << QString(row.moment) << QString(row.source) << row.exitCode;
}

void TestCliSignals::everyStopSignalEndsTheRunCleanly() {
  QFETCH(int, signal);
  QFETCH(QString, moment);
  QFETCH(QString, source);
  QFETCH(int, exitCode);
  static int row = 0;
  const QString tag = QString("cli-signal-%1").arg(++row);
  QTemporaryDir dir;
  const QString work = dir.path();
  QVERIFY(WriteAll(work + "/app.bin", QByteArray(0x1800, '\x3C')));
  if (source == "file") {
    QVERIFY(WriteAll(work + "/next.txt", "500\n"));
  }
  const QString pace = moment == "programming" ? "9600" : moment == "row-waits" ? "38400" : "0";
  Sims sims = StartSims(2, {"--baud", pace});

  std::unique_ptr<NumberingHeld> held;
  ServerFault server;
  if (moment == "reserving")
    held = source == "file" ? NumberingHeld::LockFile(work + "/next.txt.lock") : NumberingHeld::DatabaseRow("check", tag);
  if (held) QVERIFY(held->Held());
  auto run = Start(work, Arguments(work, sims, source, tag));
  QByteArray out, err;
  const auto errSays = [&](const QByteArray& text) { return (err += run->readAllStandardError()).contains(text); };
  const auto programming = [&] { return (out += run->readAllStandardOutput()).count("Programowanie...") == 2; };
  if (moment == "reserving") {
    QTRY_VERIFY_WITH_TIMEOUT(errSays("waiting for"), 15000);
  } else if (moment == "prompt") {
    QTRY_VERIFY_WITH_TIMEOUT(errSays("press Enter for the next round"), RunMs);
  } else {
    QTRY_VERIFY_WITH_TIMEOUT(programming(), RunMs);
    if (moment == "programming") QTest::qWait(300);
  }
  if (moment == "row-waits") {
    QVERIFY(server.Do("freeze", "thaw"));
    QTRY_VERIFY_WITH_TIMEOUT(JsonLines(work + "/line.jsonl").size() == 2, RunMs);  // the chips ended
    QTest::qWait(200);  // their rows wait for the frozen server
  }
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(::kill(pid_t(run->processId()), signal), 0);
  QVERIFY(run->state() == QProcess::NotRunning || run->waitForFinished(10000));
  const qint64 took = clock.elapsed();
  err += run->readAllStandardError();
  QVERIFY2(took < BoundMs, qPrintable(QString("%1 ms; %2").arg(took).arg(QString::fromUtf8(err))));
  QCOMPARE(run->exitStatus(), QProcess::NormalExit);
  QVERIFY2(run->exitCode() == exitCode, err);
  held.reset();
  QVERIFY(server.Undo());

  const QList<QJsonObject> logged = JsonLines(work + "/line.jsonl");
  CheckStoppedLog(logged, moment);
  if (QTest::currentTestFailed()) return;
  if (moment == "reserving") QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
  QSet<qint64> before;
  for (const QJsonObject& line : logged) before << line["serial"].toInteger();
  // Each chip's row in the table, or in the spool for the next run.
  if (source == "database") QCOMPARE(SerialsRecorded("check", tag, work + "/state"), before);
  if (source == "start") return;  // counted in memory for one run: the next run's start is the user's

  // Run again: every number above those handed out before.
  Sims again = StartSims(2);
  auto next = Start(work, Arguments(work, again, source, tag));
  next->closeWriteChannel();
  QVERIFY(next->waitForFinished(RunMs));
  QVERIFY2(next->exitCode() == 0, next->readAllStandardError());
  const QList<QJsonObject> all = JsonLines(work + "/line.jsonl");
  QCOMPARE(all.size(), logged.size() + 2);
  CheckNumbersWentOn(all, logged.size());
}

// A second signal while the first one's end waits for a frozen server ends
// the run at once, its log already written.
void TestCliSignals::secondSignalEndsAtOnceTheLogWritten() {
  QTemporaryDir dir;
  const QString work = dir.path();
  QVERIFY(WriteAll(work + "/app.bin", QByteArray(0x1800, '\x3C')));
  Sims sims = StartSims(2, {"--baud", "9600"});
  auto run = Start(work, Arguments(work, sims, "database", "cli-second-signal"));
  QByteArray out;
  QTRY_VERIFY_WITH_TIMEOUT((out += run->readAllStandardOutput()).count("Programowanie...") == 2, RunMs);
  ServerFault server;
  QVERIFY(server.Do("freeze", "thaw"));
  QCOMPARE(::kill(pid_t(run->processId()), SIGHUP), 0);
  QTRY_VERIFY_WITH_TIMEOUT(JsonLines(work + "/line.jsonl").size() == 2, 1000);
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(::kill(pid_t(run->processId()), SIGHUP), 0);
  QVERIFY(run->state() == QProcess::NotRunning || run->waitForFinished(10000));
  QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(run->exitStatus(), QProcess::NormalExit);
  QCOMPARE(run->exitCode(), 1);
  QVERIFY(server.Undo());
  for (const QJsonObject& line : JsonLines(work + "/line.jsonl"))
    QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program"}));
}

// The output's reader goes away as the round starts (`| head -c 1`): no
// SIGPIPE cuts the chips short; they run to their end and their log lines,
// and the status is the round's.
void TestCliSignals::readerOfTheOutputGoneMidChip() {
  QTemporaryDir dir;
  const QString work = dir.path();
  QVERIFY(WriteAll(work + "/app.bin", QByteArray(0x1000, '\x3C')));
  Sims sims = StartSims(2, {"--baud", "9600"});
  QStringList arguments = Arguments(work, sims, "start", "cli-reader-gone");
  arguments.removeAll("--repeat");
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_STATE_HOME", work + "/state");
  run.setProcessEnvironment(environment);
  run.setWorkingDirectory(work);
  const QString pipeline = "\"$0\" \"$@\" | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}";
  run.start("bash", QStringList{"-c", pipeline, YELKISP_CLI_PATH} + arguments);
  QVERIFY(run.waitForFinished(RunMs));
  QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
           qPrintable(QString("status %1: %2").arg(run.exitCode()).arg(QString::fromUtf8(run.readAllStandardError()))));
  const QList<QJsonObject> logged = JsonLines(work + "/line.jsonl");
  QCOMPARE(logged.size(), 2);
  for (const QJsonObject& line : logged) QVERIFY(line["ok"].toBool());
  for (auto& sim : sims) QVERIFY(sim->stop());
}

QTEST_GUILESS_MAIN(TestCliSignals)
#include "tst_cli_signals.moc"
