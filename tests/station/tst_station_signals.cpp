// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real stop signals to a real station process (the window offscreen, an
// operator who presses Start), against simulated chips on ptys and the test
// run's PostgreSQL cluster, at several moments of a round and with every
// source of numbers: the station ends within the bound, every chip that
// started is in the log with the steps it ran (its row in the database or
// the spool), and a station started again hands out no number twice.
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
#include <memory>
#include <optional>

#include "common/texts.h"
#include "floor_fixture.h"
#include "stopped_runs.h"

using namespace yelk::test;

namespace {

constexpr int BoundMs = 2000;  // from the signal to the process's end
constexpr int RoundMs = 60000;
const QString Field = "17F0:4:be";  // within the image's data: the runs end there

QByteArray Program() {
  QByteArray bytes(0x1800, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + (i >> 8));
  return bytes;
}

// One station process: its output read as it comes.
class Station {
 public:
  Station(const QString& work, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", work + "/config");
    environment.insert("XDG_STATE_HOME", work + "/state");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(work);
    m_process.start(STATION_DRIVER, arguments);
  }
  ~Station() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished();
    }
  }
  // True once the output holds `text`.
  bool Says(const QByteArray& text) { return (m_out += m_process.readAllStandardOutput()).contains(text); }
  qint64 Pid() const { return m_process.processId(); }
  bool WaitForEnd(int ms) { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms); }
  int ExitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
  QByteArray Err() { return m_process.readAllStandardError(); }

 private:
  QProcess m_process;
  QByteArray m_out;
};

}  // namespace

class TestStationSignals : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyStopSignalEndsTheStationCleanly_data();
  void everyStopSignalEndsTheStationCleanly();
  void secondSignalEndsAtOnceTheLogWritten();
  void idleWindowsEndOnASignal_data();
  void idleWindowsEndOnASignal();

 private:
  QStringList Arguments(const QString& work, const Sims& sims, const QString& source, const QString& tag,
                        bool resultsDb, bool firstRun = true) const;
  QString m_uri;
};

// The floor's tables, as any station leaves them.
void TestStationSignals::initTestCase() {
  m_uri = ClusterState("uri");
  Sims sims = StartSims(1);
  QProcess cli;
  cli.start(YELKISP_CLI_PATH, QStringList{"blank", "--chip", "3", "--db", m_uri} + PortArgs(sims));
  QVERIFY(cli.waitForFinished(30000));
  QCOMPARE(cli.exitCode(), 0);
  QVERIFY(OpenCluster("check"));
}

// A start only for a station's first run: started again with it, a station
// would refuse it, as it is below the numbers handed out; its set-up and its
// record of numbers carry it on.
QStringList TestStationSignals::Arguments(const QString& work, const Sims& sims, const QString& source,
                                          const QString& tag, bool resultsDb, bool firstRun) const {
  QStringList arguments{work + "/app.bin", "--chip", "3", "--serial", Field, "--log", work + "/line.jsonl",
                        "--station", tag};
  arguments += PortArgs(sims);
  if (source == "start" && firstRun) arguments << "--serial-start" << "41";
  if (source == "file") arguments << "--serial-file" << work + "/next.txt";
  if (source == "database") arguments << "--db" << m_uri << "--serial-name" << tag << "--serial-start" << "700";
  if (resultsDb && source != "database") arguments << "--results-db" << m_uri;
  return arguments;
}

void TestStationSignals::everyStopSignalEndsTheStationCleanly_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<QString>("moment");  // reserving, programming, row-waits
  QTest::addColumn<QString>("source");  // start, file, database
  QTest::addColumn<bool>("fromMenu");   // the main window and its station, else `yelkisp --production`
  const struct {
    int signal;
    const char* moment;
    const char* source;
    bool fromMenu;
  } rows[] = {
      {SIGTERM, "reserving", "start", false},   {SIGINT, "reserving", "file", false},
      {SIGHUP, "reserving", "database", false}, {SIGINT, "programming", "start", false},
      {SIGHUP, "programming", "file", false},   {SIGTERM, "programming", "database", false},
      {SIGHUP, "row-waits", "start", false},    {SIGTERM, "row-waits", "file", false},
      {SIGINT, "row-waits", "database", false}, {SIGTERM, "programming", "start", true},
      {SIGHUP, "reserving", "file", true},
  };
  for (const auto& row : rows)
    QTest::newRow(qPrintable(QString("%1 while %2, numbers from %3%4")
                                 .arg(strsignal(row.signal), row.moment, row.source,
                                      row.fromMenu ? ", station from the menu" : "")))
        << row.signal << QString(row.moment) << QString(row.source) << row.fromMenu;
}

// The signal, at its moment; then the station again for one round, which
// must take numbers above every one the log holds.
void TestStationSignals::everyStopSignalEndsTheStationCleanly() {
  QFETCH(int, signal);
  QFETCH(QString, moment);
  QFETCH(QString, source);
  QFETCH(bool, fromMenu);
  static int row = 0;
  const QString tag = QString("signal-%1").arg(++row);
  QTemporaryDir dir;
  const QString work = dir.path();
  QFile image(work + "/app.bin");
  QVERIFY(image.open(QIODevice::WriteOnly) && image.write(Program()) == Program().size());
  image.close();
  if (source == "file") {
    QFile next(work + "/next.txt");
    QVERIFY(next.open(QIODevice::WriteOnly) && next.write("500\n") == 4);
  }
  const bool resultsDb = moment == "row-waits";
  const QString pace = moment == "programming" ? "9600" : moment == "row-waits" ? "38400" : "0";
  Sims sims = StartSims(2, {"--baud", pace});
  QStringList arguments = Arguments(work, sims, source, tag, resultsDb);
  if (fromMenu) arguments.prepend("--from-menu");
  if (fromMenu) {
    // The main window's own settings: no port of its own, the sims' chip.
    QFile settings(work + "/YelkISP.cfg");
    QVERIFY(settings.open(QIODevice::WriteOnly) && settings.write("DORWANE ISP Configuration File\r\n1\r\n3\r\n") > 0);
  }

  std::unique_ptr<NumberingHeld> held;
  ServerFault server;
  if (moment == "reserving" && source == "start")  // the station's own numbering, as another window of it
    held = NumberingHeld::LockFile(work + "/state/yelkisp/numbers-017F0-4-be.txt.lock");
  if (moment == "reserving" && source == "file") held = NumberingHeld::LockFile(work + "/next.txt.lock");
  if (moment == "reserving" && source == "database") held = NumberingHeld::DatabaseRow("check", tag);
  if (held) QVERIFY(held->Held());

  auto station = std::make_unique<Station>(work, arguments);
  if (moment == "reserving") {
    QTRY_VERIFY_WITH_TIMEOUT(station->Says("notice: czekam"), 15000);
  } else {
    QTRY_VERIFY_WITH_TIMEOUT(station->Says("working"), RoundMs);
    if (moment == "programming") QTest::qWait(300);
  }
  if (moment == "row-waits") {
    QVERIFY(server.Do("freeze", "thaw"));
    QTRY_VERIFY_WITH_TIMEOUT(JsonLines(work + "/line.jsonl").size() == 2, RoundMs);  // the chips ended
    QTest::qWait(200);  // their rows wait for the frozen server
  }
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(::kill(pid_t(station->Pid()), signal), 0);
  QVERIFY(station->WaitForEnd(10000));
  const qint64 took = clock.elapsed();
  const QByteArray err = station->Err();
  QVERIFY2(took < BoundMs, qPrintable(QString("%1 ms; %2").arg(took).arg(QString::fromUtf8(err))));
  QCOMPARE(station->ExitCode(), 0);
  held.reset();
  QVERIFY(server.Undo());

  const QList<QJsonObject> logged = JsonLines(work + "/line.jsonl");
  CheckStoppedLog(logged, moment);
  if (QTest::currentTestFailed()) return;
  if (moment == "reserving") QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
  QSet<qint64> before;
  for (const QJsonObject& line : logged) before << line["serial"].toInteger();
  // Each chip's row in the table, or in the spool for the next run.
  if (resultsDb || source == "database") QCOMPARE(SerialsRecorded("check", tag, work + "/state"), before);

  // Started again: every number above those handed out before.
  Sims again = StartSims(2);
  Station restarted(work, Arguments(work, again, source, tag, resultsDb, false));
  QTRY_VERIFY_WITH_TIMEOUT(restarted.Says("round ended"), RoundMs);
  QVERIFY(restarted.WaitForEnd(10000));
  QCOMPARE(restarted.ExitCode(), 0);
  const QList<QJsonObject> all = JsonLines(work + "/line.jsonl");
  QCOMPARE(all.size(), logged.size() + 2);
  CheckNumbersWentOn(all, logged.size());
}

// A second signal while the first one's end waits for a frozen server ends
// the station at once, its log already written.
void TestStationSignals::secondSignalEndsAtOnceTheLogWritten() {
  QTemporaryDir dir;
  const QString work = dir.path();
  QFile image(work + "/app.bin");
  QVERIFY(image.open(QIODevice::WriteOnly) && image.write(Program()) == Program().size());
  image.close();
  Sims sims = StartSims(2, {"--baud", "9600"});
  Station station(work, Arguments(work, sims, "database", "second-signal", false));
  QTRY_VERIFY_WITH_TIMEOUT(station.Says("working"), RoundMs);
  ServerFault server;
  QVERIFY(server.Do("freeze", "thaw"));
  QCOMPARE(::kill(pid_t(station.Pid()), SIGTERM), 0);
  QTRY_VERIFY_WITH_TIMEOUT(JsonLines(work + "/line.jsonl").size() == 2, 1000);
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(::kill(pid_t(station.Pid()), SIGTERM), 0);
  QVERIFY(station.WaitForEnd(10000));
  QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(station.ExitCode(), 0);
  QVERIFY(server.Undo());
  for (const QJsonObject& line : JsonLines(work + "/line.jsonl"))
    QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program"}));
}

void TestStationSignals::idleWindowsEndOnASignal_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("signal");
  QTest::newRow("yelkisp --production, SIGHUP") << QStringList{"--production", "--log", "idle.jsonl"} << int(SIGHUP);
  QTest::newRow("the main window, SIGTERM") << QStringList{} << int(SIGTERM);
}

// `yelkisp` itself, between rounds: it closes as after "Tak" and ends with 0.
void TestStationSignals::idleWindowsEndOnASignal() {
  QFETCH(QStringList, arguments);
  QFETCH(int, signal);
  QTemporaryDir dir;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  environment.insert("XDG_STATE_HOME", dir.filePath("state"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("YELKISP_STARTUP_TIME", "1");
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(dir.path());
  program.start(YELKISP_PATH, arguments);
  // The main window says when it is painted; the station is up once its
  // configuration is written... or at once: a second is plenty offscreen.
  QTest::qWait(1000);
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
  QVERIFY(program.waitForFinished(10000));
  QVERIFY2(clock.elapsed() < BoundMs, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QVERIFY(!QFile::exists(dir.filePath("idle.jsonl")) || QFile(dir.filePath("idle.jsonl")).size() == 0);
}

QTEST_GUILESS_MAIN(TestStationSignals)
#include "tst_station_signals.moc"
