// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One station's files and ports, against yelkisp-chipsim on ptys: the serial
// file's lock, the directory flushed after a safe save, log lines whole or
// not at all, one device under two names, and numbers only for the chips
// whose port opened.
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

#include "cli_scratch.h"
#include "sim_chips.h"
#include "small_filesystem.h"

using namespace yelk::test;

namespace {

int FileLines(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : -1;
}

}  // namespace

class TestCliStation : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void serialFileLockIsWaitedForWithinABound_data();
  void serialFileLockIsWaitedForWithinABound();
  void safeSaveFlushesTheDirectoryAfterTheRename();
  void logLineIsWholeOrNotThere();
  void oneDeviceUnderTwoNames();
  void numbersOnlyForChipsWhosePortOpened();
  void serialFileNeverBeginsAgainByItself_data();
  void serialFileNeverBeginsAgainByItself();
  void logMustTakeTheRoundBeforeAnyChip_data();
  void logMustTakeTheRoundBeforeAnyChip();
  void lineThatFailsAnywayIsShownAndEndsTheRun();

 private:
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
  QString Image() { return cli_.Write("s.bin", QByteArray(0x100, '\x5A')); }
};

void TestCliStation::initTestCase() { QVERIFY(cli_.IsValid()); }

void TestCliStation::serialFileLockIsWaitedForWithinABound_data() {
  QTest::addColumn<int>("holdMs");  // how long another process holds the lock
  QTest::addColumn<bool>("interrupt");  // SIGINT while the run waits
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QByteArray>("reason");
  QTest::newRow("released after 1.5 s: the run goes on") << 1500 << false << 0 << QByteArray();
  QTest::newRow("never released: gives up, touches no chip")
      << -1 << false << 3 << QByteArray("stayed locked by another process; no number was reserved");
  QTest::newRow("Ctrl-C while waiting: stops at once, touches no chip")
      << -1 << true << 3 << QByteArray("stopped while waiting for the serial file's lock; no number was reserved");
}

// Another process holding the lock (as one reserving its numbers does): the
// run says so after a second and either goes on once it is released or
// gives up after its bound, with no number used and no byte sent.
void TestCliStation::serialFileLockIsWaitedForWithinABound() {
  QFETCH(int, holdMs);
  QFETCH(bool, interrupt);
  QFETCH(int, exitCode);
  QFETCH(QByteArray, reason);
  cli_.Write("next.txt", "40\n");
  const int lock = ::open(QFile::encodeName(cli_.Path("next.txt.lock")).constData(), O_RDWR | O_CREAT, 0666);
  QVERIFY(lock >= 0);
  QCOMPARE(::flock(lock, LOCK_EX), 0);
  Sims sims = StartSims(2);
  QProcess run;
  run.setWorkingDirectory(cli_.Directory());
  run.start(YELKISP_CLI_PATH, QStringList{"program", Image(), "--chip", "3", "--serial", "7FF0:2:be", "--serial-file",
                                          "next.txt"} + PortArgs(Devices(sims)));
  QByteArray err;
  QTRY_VERIFY_WITH_TIMEOUT((err += run.readAllStandardError()).contains("waiting for another process"), 5000);
  if (holdMs > 0) {
    QTest::qWait(holdMs - 1000);
    ::flock(lock, LOCK_UN);
  }
  if (interrupt) QCOMPARE(::kill(pid_t(run.processId()), SIGINT), 0);
  QVERIFY(run.waitForFinished(interrupt ? 5000 : 20000));  // the give-up comes at 10 s
  ::close(lock);
  err += run.readAllStandardError();
  QCOMPARE(run.exitCode(), exitCode);
  if (exitCode == 0) {
    QCOMPARE(cli_.Read("next.txt"), "42\n");
    QVERIFY(!FramesSeen(sims).contains(0u));
  } else {
    QVERIFY2(err.contains(reason), err);
    QCOMPARE(cli_.Read("next.txt"), "40\n");
    QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
  }
}

// The rename of the new serial file is followed by a flush of its directory,
// seen in the system calls the tool makes.
void TestCliStation::safeSaveFlushesTheDirectoryAfterTheRename() {
  const QString strace = QStandardPaths::findExecutable("strace");
  if (strace.isEmpty()) QSKIP("strace is not installed");
  Sims sims = StartSims(1);
  QFile::remove(cli_.Path("next.txt"));
  QProcess run;
  run.setWorkingDirectory(cli_.Directory());
  // LeakSanitizer cannot run under ptrace (the sanitizer build): leaks are
  // checked by every other test.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (environment.contains("ASAN_OPTIONS"))
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
  run.setProcessEnvironment(environment);
  run.start(strace, QStringList{"-f", "-y", "-e", "trace=rename,renameat,renameat2,fsync", "-o", "calls.txt",
                                YELKISP_CLI_PATH, "program", Image(), "--chip", "3", "--serial", "7FF0:2:be",
                                "--serial-start", "1", "--serial-file", "next.txt", "--port", sims[0]->device()});
  QVERIFY(run.waitForFinished(60000));
  if (cli_.Read("calls.txt").contains("Operation not permitted")) QSKIP("tracing is not allowed here");
  QCOMPARE(run.exitCode(), 0);
  const QString calls = QString::fromUtf8(cli_.Read("calls.txt"));
  const QString directory = QRegularExpression::escape(QFileInfo(cli_.Directory()).canonicalFilePath());
  const QRegularExpression renameThenSync("rename[a-z0-9]*\\([^\\n]*next\\.txt\"[^\\n]*= 0\\n(?:[^\\n]*\\n)*?"
                                          "[^\\n]*fsync\\(\\d+<" + directory + ">\\) = 0");
  QVERIFY2(renameThenSync.match(calls).hasMatch(), qPrintable(calls));
}

// A log that a crash left without its last line end, then a write cut short
// by a file size limit (as a full disk cuts it): the file keeps only whole
// lines, and the next run's line starts on a line of its own.
void TestCliStation::logLineIsWholeOrNotThere() {
  const QByteArray torn = "{\"time\":\"2026-01-01T00:00:00.000Z\",\"port\":\"/dev/tt";
  cli_.Write("torn.jsonl", torn);
  Sims sims = StartSims(1);
  QProcess limited;
  limited.setWorkingDirectory(cli_.Directory());
  const rlim_t limit = rlim_t(torn.size() + 1 + 60);  // the line end fits, the next line does not
  limited.setChildProcessModifier([limit] {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then comes back short, as on a full disk
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
  });
  limited.start(YELKISP_CLI_PATH, {"erase", "--chip", "3", "--port", sims[0]->device(), "--log", "torn.jsonl"});
  QVERIFY(limited.waitForFinished(60000));
  QCOMPARE(limited.exitCode(), 3);
  QVERIFY2(limited.readAllStandardError().contains("torn.jsonl: File too large"), "");
  QCOMPARE(cli_.Read("torn.jsonl"), torn + "\n");

  const yelk::test::CliRun again = cli_.Run({"erase", "--chip", "3", "--port", sims[0]->device(), "--log", "torn.jsonl"});
  QCOMPARE(again.exitCode, 0);
  const QList<QByteArray> lines = cli_.Read("torn.jsonl").split('\n');
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0], torn);
  QVERIFY2(lines[1].startsWith("{\"time\":") && lines[1].endsWith("}"), lines[1]);
  QCOMPARE(lines[2], QByteArray());
}

// A link to the chip's device and the device itself, or the device through
// a path of its own: one chip, so a usage error before any byte is sent.
void TestCliStation::oneDeviceUnderTwoNames() {
  Sims sims = StartSims(1);
  const QString link = cli_.Path("by-id-link");
  QFile::remove(link);
  QVERIFY(QFile::link(sims[0]->device(), link));
  const QString sameViaDots = QFileInfo(sims[0]->device()).absolutePath() + "/./" + QFileInfo(sims[0]->device()).fileName();
  for (const QStringList& names : {QStringList{link, sims[0]->device()}, QStringList{sims[0]->device(), sameViaDots}}) {
    const yelk::test::CliRun run = cli_.Run(QStringList{"erase", "--chip", "3"} + PortArgs(names));
    QCOMPARE(run.exitCode, 2);
    // A path that only differs by "./" reads as the same name once made whole.
    QVERIFY2(run.err.contains("--port names the same device twice: " + names[0].toUtf8()), run.err);
  }
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0u}));
}

// A port that cannot be opened takes no number: the two chips that run get
// the file's next two, and the file moves on by two.
void TestCliStation::numbersOnlyForChipsWhosePortOpened() {
  cli_.Write("next.txt", "70\n");
  Sims sims = StartSims(2);
  const QStringList ports = {sims[0]->device(), cli_.Path("no-such-tty"), sims[1]->device()};
  const yelk::test::CliRun run = cli_.Run(QStringList{"program", Image(), "--chip", "3", "--serial", "7FF0:2:be",
                                                      "--serial-file", "next.txt"} + PortArgs(ports));
  QCOMPARE(run.exitCode, 1);
  QCOMPARE(cli_.Read("next.txt"), "72\n");
  QVERIFY2(QRegularExpression(QRegularExpression::escape(ports[0]) + " +70 ").match(run.out).hasMatch(), run.out);
  QVERIFY2(QRegularExpression(QRegularExpression::escape(ports[2]) + " +71 ").match(run.out).hasMatch(), run.out);
  QVERIFY2(QRegularExpression(QRegularExpression::escape(ports[1]) + " +- ").match(run.out).hasMatch(), run.out);
}

void TestCliStation::serialFileNeverBeginsAgainByItself_data() {
  QTest::addColumn<QString>("start");      // --serial-start; empty: none
  QTest::addColumn<QByteArray>("stored");  // next.txt before the run; empty: no file
  QTest::addColumn<QString>("between");    // what happens to it before a second round: gone, a directory, nothing
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QList<qint64>>("logged");  // the log's serials, in the order the rounds gave them
  QTest::addColumn<QByteArray>("file");       // next.txt afterwards
  QTest::addColumn<QByteArray>("said");
  using N = QList<qint64>;
  QTest::newRow("missing, no start: nothing sent")
      << QString() << QByteArray() << QString() << 3 << N{} << QByteArray("(absent)")
      << QByteArray("no serial file; --serial-start N begins a new one at N. Nothing was sent (next.txt)");
  QTest::newRow("missing, a start: a new file, said")
      << "70" << QByteArray() << QString() << 0 << N{70, 71} << QByteArray("72\n")
      << QByteArray("yelkisp-cli: new serial file, first number 70 (next.txt)\n");
  QTest::newRow("there, a start: the file wins, nothing said")
      << "1" << QByteArray("300\n") << QString() << 0 << N{300, 301} << QByteArray("302\n") << QByteArray();
  QTest::newRow("deleted between rounds: the round is refused, never begun at the start")
      << "70" << QByteArray() << "gone" << 3 << N{70, 71} << QByteArray("(absent)")
      << QByteArray("the serial file was there when the run began and is gone now; put it back. This round took no "
                    "number and sent nothing (next.txt)");
  QTest::newRow("unreadable between rounds: refused")
      << QString() << QByteArray("300\n") << "directory" << 3 << N{300, 301} << QByteArray("(absent)")
      << QByteArray("(next.txt: Is a directory)");
}

// A serial file begins only from a start given for it; one that was there
// and goes away (or cannot be read) at a later round ends the run before
// that round touches a chip, so no number is ever handed out twice.
void TestCliStation::serialFileNeverBeginsAgainByItself() {
  QFETCH(QString, start);
  QFETCH(QByteArray, stored);
  QFETCH(QString, between);
  QFETCH(int, exitCode);
  QFETCH(QList<qint64>, logged);
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, said);
  QFile::remove(cli_.Path("next.txt"));
  QDir(cli_.Path("next.txt")).removeRecursively();
  QFile::remove(cli_.Path("begin.jsonl"));
  if (!stored.isEmpty()) cli_.Write("next.txt", stored);
  Sims sims = StartSims(2);
  QStringList args{"program", Image(), "--chip", "3", "--serial", "7FF0:2:be", "--serial-file", "next.txt",
                   "--log", "begin.jsonl"};
  if (!start.isEmpty()) args << "--serial-start" << start;
  if (!between.isEmpty()) args << "--repeat";
  QProcess run;
  run.setWorkingDirectory(cli_.Directory());
  run.start(YELKISP_CLI_PATH, args + PortArgs(Devices(sims)));
  QByteArray err;
  if (!between.isEmpty()) {
    QTRY_VERIFY_WITH_TIMEOUT((err += run.readAllStandardError()).contains("press Enter for the next round"), 30000);
    QVERIFY(QFile::remove(cli_.Path("next.txt")));
    if (between == "directory") QVERIFY(QDir(cli_.Directory()).mkdir("next.txt"));
    run.write("\n");
  }
  run.closeWriteChannel();
  QVERIFY(run.waitForFinished(30000));
  err += run.readAllStandardError();
  const QByteArray out = run.readAllStandardOutput();
  QCOMPARE(run.exitCode(), exitCode);
  if (said.isEmpty())
    QVERIFY2(!err.contains("serial file"), err);
  else
    QVERIFY2(err.contains(said), err);
  QList<qint64> serials;
  QFile log(cli_.Path("begin.jsonl"));
  if (log.open(QIODevice::ReadOnly))
    for (const QByteArray& line : log.readAll().split('\n'))
      if (!line.isEmpty()) serials << QJsonDocument::fromJson(line).object()["serial"].toInteger();
  std::sort(serials.begin(), serials.end());
  QCOMPARE(serials, logged);
  // The refused round sent nothing: each chip was programmed in one round at most.
  QCOMPARE(out.count("Programowanie..."), logged.size());
  if (between != "directory") QCOMPARE(cli_.Read("next.txt"), file);
  if (logged.isEmpty()) QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
}

void TestCliStation::logMustTakeTheRoundBeforeAnyChip_data() {
  QTest::addColumn<bool>("filledBetweenRounds");  // else the log is /dev/full from the start
  QTest::addColumn<int>("chipsProgrammed");
  QTest::newRow("a log that takes nothing: no chip touched") << false << 0;
  QTest::newRow("its disk filled between rounds: the second round touches no chip") << true << 2;
}

// Before each round the log must be able to take the round's lines: one
// that cannot refuses the round before any byte reaches a chip, exit 3.
void TestCliStation::logMustTakeTheRoundBeforeAnyChip() {
  QFETCH(bool, filledBetweenRounds);
  QFETCH(int, chipsProgrammed);
  SmallFilesystem disk(64 * 1024);
  if (filledBetweenRounds && !disk.IsMounted()) QSKIP(qPrintable(disk.Why()));
  const QString log = filledBetweenRounds ? disk.Path("line.jsonl") : QStringLiteral("/dev/full");
  Sims sims = StartSims(2);
  QProcess run;
  run.setWorkingDirectory(cli_.Directory());
  QStringList args{"program", Image(), "--chip", "3", "--log", log};
  if (filledBetweenRounds) args << "--repeat";
  run.start(YELKISP_CLI_PATH, args + PortArgs(sims));
  QByteArray err;
  if (filledBetweenRounds) {
    QTRY_VERIFY_WITH_TIMEOUT((err += run.readAllStandardError()).contains("press Enter for the next round"), 30000);
    QVERIFY(disk.Fill());
    run.write("\n");
  }
  run.closeWriteChannel();
  QVERIFY(run.waitForFinished(30000));
  err += run.readAllStandardError();
  QCOMPARE(run.exitCode(), 3);
  QVERIFY2(err.contains("(" + QFile::encodeName(log) + ": No space left on device)"), err);
  QCOMPARE(run.readAllStandardOutput().count("Programowanie..."), chipsProgrammed);
  if (filledBetweenRounds) QCOMPARE(QFile(log).size() > 0 ? FileLines(log) : 0, 2);
  if (!filledBetweenRounds) QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
}

// A line that fails although the log had room (here a file size limit, as a
// disk that fills during the round): the round's chips go on to their end,
// each one the log could not keep is said with its port, number and result,
// and the run ends with 3 before another round.
void TestCliStation::lineThatFailsAnywayIsShownAndEndsTheRun() {
  QFile::remove(cli_.Path("limited.jsonl"));
  Sims sims = StartSims(2);
  QProcess run;
  run.setWorkingDirectory(cli_.Directory());
  run.setChildProcessModifier([] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{100, 100};  // a serial port's lock file fits, a log line does not
    ::setrlimit(RLIMIT_FSIZE, &size);
  });
  run.start(YELKISP_CLI_PATH, QStringList{"program", Image(), "--chip", "3", "--serial", "7FF0:2:be", "--serial-start",
                                          "41", "--log", "limited.jsonl", "--repeat"} + PortArgs(sims));
  run.write("\n\n");
  run.closeWriteChannel();
  QVERIFY(run.waitForFinished(30000));
  const QByteArray err = run.readAllStandardError();
  QCOMPARE(run.exitCode(), 3);
  for (std::size_t port = 0; port < 2; ++port) {
    const QRegularExpression said("^yelkisp-cli: not in the log: " + QRegularExpression::escape(sims[port]->device()) +
                                  ", serial 4[12]: Wynik sprawdzenia pozytywny\\.$",
                                  QRegularExpression::MultilineOption);
    QVERIFY2(said.match(QString::fromUtf8(err)).hasMatch(), err);
  }
  QVERIFY2(!err.contains("press Enter for the next round"), err);
  QCOMPARE(cli_.Read("limited.jsonl"), QByteArray());
  QCOMPARE(run.readAllStandardOutput().count("Programowanie..."), 2);
}

QTEST_GUILESS_MAIN(TestCliStation)
#include "tst_cli_station.moc"
