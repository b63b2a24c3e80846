// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli --auto against simulated sockets whose chips the test takes
// out and puts in: a line per socket state and per chip, q and the end of
// the input stop taking chips and let the running ones finish, a signal
// stops them; on the test cluster, two processes share one numbering with
// no number twice and none skipped, and a database away mid-shift holds up
// only the chips that need a number, until it answers again.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <csignal>

#include "cli_scratch.h"
#include "floor_fixture.h"

using namespace yelk::test;

namespace {

constexpr int StateMs = 5000;   // a chip put in starts within a second: room for a busy machine
constexpr int ShiftMs = 60000;
constexpr unsigned BlankCheck = 9;  // the command a waiting socket asks with


// One yelkisp-cli --auto run, its output read as it comes.
class AutoRun {
 public:
  // `outputGoesAway`: the standard output is read by a reader that takes
  // one byte and ends (`| head -c 1`); the status is still the tool's.
  AutoRun(const CliScratch& scratch, const QStringList& args, bool outputGoesAway = false) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", scratch.Path("state"));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(scratch.Directory());
    if (!outputGoesAway) {
      m_process.start(YELKISP_CLI_PATH, args);
      return;
    }
    const QString pipeline = "\"$0\" \"$@\" | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}";
    m_process.start("bash", QStringList{"-c", pipeline, YELKISP_CLI_PATH} + args);
  }
  ~AutoRun() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished();
  }
  // Waits until the error output holds `count` lines with `text`.
  bool WaitForErr(const QString& text, int count = 1, int ms = StateMs) {
    return QTest::qWaitFor([&] { return Read(), QString::fromUtf8(m_err).count(text) >= count; }, ms);
  }
  void Write(const QByteArray& bytes) { m_process.write(bytes); }
  void CloseInput() { m_process.closeWriteChannel(); }
  void Signal(int signal) { ::kill(pid_t(m_process.processId()), signal); }
  // The exit status once it ends, -1 when it did not in time.
  int Finish(int ms = ShiftMs) {
    if (!m_process.waitForFinished(ms)) return -1;
    Read();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
  }
  QString Out() { return Read(), QString::fromUtf8(m_out); }
  QString Err() { return Read(), QString::fromUtf8(m_err); }

 private:
  void Read() {
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
  }

  QProcess m_process;
  QByteArray m_out, m_err;
};

QStringList ProgramArgs(const CliScratch& cli, const Sims& sims, const QStringList& extra = {}) {
  const QString image = cli.Write("image.bin", QByteArray(1024, '\x5A'));
  return QStringList{"program", image, "--chip", "3", "--auto", "--serial", "0700:2:be"} + PortArgs(sims) + extra;
}

// The serial numbers of the chip lines on the output, in the order they came.
QList<int> SerialsOnOutput(const QString& out) {
  QList<int> serials;
  static const QRegularExpression line(": ok, serial (\\d+), ");
  for (auto match = line.globalMatch(out); match.hasNext();) serials << match.next().captured(1).toInt();
  return serials;
}

}  // namespace

class TestCliAuto : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(cli_.IsValid()); }
  void refusedTogetherWithRepeatOrForRun_data();
  void refusedTogetherWithRepeatOrForRun();
  void aShiftOfSwappedChips();
  void endOfInputLetsTheRunningChipFinish();
  void signalStopsTheRunningChip();
  void twoProcessesShareOneNumbering();
  void databaseAwayMidShiftAndBack();
  void databaseFrozenAndThawed();
  void databaseThawedWhileReconnecting();
  void quitWhileTheDatabaseIsFrozen();
  void chipTakenOutWhileWaitingForItsNumber();
  void numbersRunningOutSaidOnce();
  void outputReaderGoneMidChip();

 private:
  CliScratch cli_{YELKISP_CLI_PATH};
};

void TestCliAuto::refusedTogetherWithRepeatOrForRun_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("said");
  QTest::newRow("with --repeat") << QStringList{"erase", "--chip", "3", "--port", "/dev/null", "--auto", "--repeat"}
                                 << "--auto and --repeat";
  QTest::newRow("run") << QStringList{"run", "--chip", "3", "--port", "/dev/null", "--auto"} << "--auto";
}

void TestCliAuto::refusedTogetherWithRepeatOrForRun() {
  QFETCH(QStringList, args);
  QFETCH(QString, said);
  const CliRun run = cli_.Run(args);
  QCOMPARE(run.exitCode, 2);
  QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
}

// Two sockets, chips put in one by one and one of them swapped: a state line
// per change, a line per chip with its number, the count at the end, exit 0.
void TestCliAuto::aShiftOfSwappedChips() {
  Sims sims = StartSockets(2);
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--log", cli_.Path("shift.jsonl")}));
  const QString first = sims[0]->device(), second = sims[1]->device();
  QVERIFY(run.WaitForErr(second + ": waiting for a chip"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(run.WaitForErr(first + ": done, take the chip out"));
  QCOMPARE(sims[1]->putIn(), 1u);
  QVERIFY(run.WaitForErr(second + ": done, take the chip out"));
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(run.WaitForErr(first + ": waiting for a chip", 2));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(run.WaitForErr(first + ": done, take the chip out", 2));
  run.Write("q\n");
  QCOMPARE(run.Finish(), 0);
  const QString out = run.Out();
  QCOMPARE(SerialsOnOutput(out), QList<int>({1, 2, 3}));
  QVERIFY2(out.contains(first + ": ok, serial 3, "), qPrintable(out));
  QVERIFY2(out.endsWith("chips: 3 ok, 0 failed\n"), qPrintable(out));
  QVERIFY(run.Err().contains("no new chips"));
  QCOMPARE(cli_.Read("shift.jsonl").count('\n'), 3);
  for (auto& sim : sims) QVERIFY(sim->stop());
}

// The input ends while a paced chip runs: it finishes, no chip put in after
// starts, and the shift ends with its count.
void TestCliAuto::endOfInputLetsTheRunningChipFinish() {
  Sims sims = StartSockets(2, {"--baud", "9600"});
  AutoRun run(cli_, ProgramArgs(cli_, sims));
  QVERIFY(run.WaitForErr(sims[1]->device() + ": waiting for a chip"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(run.WaitForErr(sims[0]->device() + ": running"));
  run.CloseInput();
  QVERIFY(run.WaitForErr("no new chips"));
  QCOMPARE(sims[1]->putIn(), 1u);
  QCOMPARE(run.Finish(), 0);
  QVERIFY2(run.Out().endsWith("chips: 1 ok, 0 failed\n"), qPrintable(run.Out()));
  for (auto& sim : sims) QVERIFY(sim->stop());
  QCOMPARE(sims[1]->report().value("frames"), 0u);
}

void TestCliAuto::signalStopsTheRunningChip() {
  Sims sims = StartSockets(1, {"--baud", "9600"});
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--log", cli_.Path("stopped.jsonl")}));
  QVERIFY(run.WaitForErr(sims[0]->device() + ": waiting for a chip"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(run.WaitForErr(sims[0]->device() + ": running"));
  run.Signal(SIGTERM);
  QCOMPARE(run.Finish(StateMs), 1);
  QVERIFY2(run.Err().contains("stopped by a signal during: "), qPrintable(run.Err()));
  QVERIFY2(run.Out().contains(sims[0]->device() + ": stopped, serial 1, "), qPrintable(run.Out()));
  QVERIFY2(run.Out().endsWith("chips: 0 ok, 0 failed, 1 stopped\n"), qPrintable(run.Out()));
  QVERIFY(cli_.Read("stopped.jsonl").contains("\"serial\":1,"));
  QVERIFY(sims[0]->stop());
}

// Two processes, two sockets each, on one numbering in the test cluster:
// every chip's number is stamped in its flash, and the numbers are 1..N,
// each once.
void TestCliAuto::twoProcessesShareOneNumbering() {
  const QString uri = ClusterState("uri");
  QVERIFY(OpenCluster("pg"));
  QSqlQuery(QSqlDatabase::database("pg")).exec("DELETE FROM yelkisp_serials WHERE name = 'auto-shared'");
  QSqlQuery(QSqlDatabase::database("pg")).exec("DELETE FROM yelkisp_results WHERE station = 'auto-shared'");
  Sims sims = StartSockets(4);
  const QStringList db = {"--db", uri, "--serial-name", "auto-shared", "--station", "auto-shared"};
  AutoRun one(cli_, ProgramArgs(cli_, Sims(), db) + PortArgs(sims, 0, 2));
  AutoRun two(cli_, ProgramArgs(cli_, Sims(), db) + PortArgs(sims, 2, 2));
  for (std::size_t i = 0; i < 4; ++i) {
    AutoRun& run = i < 2 ? one : two;
    QVERIFY(run.WaitForErr(sims[i]->device() + ": waiting for a chip"));
  }
  const int swaps = 3;
  for (int swap = 1; swap <= swaps; ++swap) {
    for (auto& sim : sims) QCOMPARE(sim->putIn(), unsigned(swap));
    for (std::size_t i = 0; i < 4; ++i)
      QVERIFY((i < 2 ? one : two).WaitForErr(sims[i]->device() + ": done, take the chip out", swap, 2 * StateMs));
    for (auto& sim : sims) QCOMPARE(sim->takeOut(), unsigned(swap));
    for (std::size_t i = 0; i < 4; ++i)
      QVERIFY((i < 2 ? one : two).WaitForErr(sims[i]->device() + ": waiting for a chip", swap + 1));
  }
  one.Write("q\n");
  two.Write("q\n");
  QCOMPARE(one.Finish(), 0);
  QCOMPARE(two.Finish(), 0);
  QList<int> numbers = SerialsOnOutput(one.Out()) + SerialsOnOutput(two.Out());
  std::sort(numbers.begin(), numbers.end());
  QList<int> expected;
  for (int n = 1; n <= 4 * swaps; ++n) expected << n;
  QCOMPARE(numbers, expected);
  QSqlQuery rows(QSqlDatabase::database("pg"));
  QVERIFY(rows.exec("SELECT count(*), count(DISTINCT serial), min(serial), max(serial) FROM yelkisp_results "
                    "WHERE station = 'auto-shared'"));
  QVERIFY(rows.next());
  QCOMPARE(rows.value(0).toInt(), 4 * swaps);
  QCOMPARE(rows.value(1).toInt(), 4 * swaps);
  QCOMPARE(rows.value(3).toInt(), 4 * swaps);
  QList<int> stamped;
  for (auto& sim : sims) {
    QVERIFY(sim->stop());
    for (int chip = 1; chip <= swaps; ++chip) {
      const QByteArray flash = sim->chipDump(unsigned(chip));
      stamped << (quint8(flash.at(0x700)) << 8 | quint8(flash.at(0x701)));
    }
  }
  std::sort(stamped.begin(), stamped.end());
  QCOMPARE(stamped, expected);
}

// The server goes away while a paced chip runs: it finishes and its row is
// spooled; a chip put in the other socket waits for the database and
// starts when the server is back, with the next number; the spool is
// delivered within the shift, which ends with 0.
void TestCliAuto::databaseAwayMidShiftAndBack() {
  const QString uri = ClusterState("uri");
  QVERIFY(OpenCluster("pg"));
  QSqlQuery(QSqlDatabase::database("pg")).exec("DELETE FROM yelkisp_serials WHERE name = 'auto-away'");
  QSqlQuery(QSqlDatabase::database("pg")).exec("DELETE FROM yelkisp_results WHERE station = 'auto-away'");
  Sims sims = StartSockets(2, {"--baud", "9600"});
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--db", uri, "--serial-name", "auto-away", "--station", "auto-away"}));
  QVERIFY(run.WaitForErr(sims[1]->device() + ": waiting for a chip", 1, 3 * StateMs));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(run.WaitForErr(sims[0]->device() + ": running"));
  ServerFault fault;
  QVERIFY(fault.Do("pause", "resume"));
  QCOMPARE(sims[1]->putIn(), 1u);
  QVERIFY(run.WaitForErr(sims[1]->device() + ": waiting for the database", 1, 3 * StateMs));
  QVERIFY(run.WaitForErr(sims[0]->device() + ": done, take the chip out", 1, ShiftMs));
  QVERIFY(!run.Err().contains(sims[1]->device() + ": running"));
  QVERIFY(fault.Undo());
  QVERIFY(run.WaitForErr(sims[1]->device() + ": done, take the chip out", 1, ShiftMs));
  run.Write("q\n");
  QCOMPARE(run.Finish(), 0);
  QCOMPARE(SerialsOnOutput(run.Out()), QList<int>({1, 2}));
  QVERIFY2(run.Err().contains("results from the spool delivered to the database: 1"), qPrintable(run.Err()));
  QVERIFY(OpenCluster("pg-after"));
  QSqlQuery rows(QSqlDatabase::database("pg-after"));
  QVERIFY(rows.exec("SELECT serial FROM yelkisp_results WHERE station = 'auto-away' ORDER BY serial"));
  QList<int> stored;
  while (rows.next()) stored << rows.value(0).toInt();
  QCOMPARE(stored, QList<int>({1, 2}));
  for (auto& sim : sims) QVERIFY(sim->stop());
}

// A frozen server answers nothing: the chip put in says at once that it
// waits for the database; the reservation runs out of time and the
// connections made again fail on libpq's own time-out (shortened here from
// its 10 s). Thawed, the server is reached again and the waiting chip runs.
void TestCliAuto::databaseFrozenAndThawed() {
  const QString uri = ClusterState("uri") + "&connect_timeout=2";
  QVERIFY(OpenCluster("pg"));
  QSqlQuery(QSqlDatabase::database("pg")).exec("DELETE FROM yelkisp_serials WHERE name = 'auto-frozen'");
  Sims sims = StartSockets(1);
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--db", uri, "--serial-name", "auto-frozen", "--station", "auto-frozen"}));
  const QString socket = sims[0]->device();
  QVERIFY(run.WaitForErr(socket + ": waiting for a chip", 1, 3 * StateMs));
  ServerFault fault;
  QVERIFY(fault.Do("freeze", "thaw"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY2(run.WaitForErr(socket + ": waiting for the database"), qPrintable(run.Err()));
  QTest::qWait(3 * StateMs);  // the reservation's deadline, then connections tried again while it stays frozen
  QVERIFY(fault.Undo());
  QVERIFY2(run.WaitForErr(socket + ": done, take the chip out", 1, ShiftMs / 2), qPrintable(run.Err()));
  run.Write("q\n");
  QCOMPARE(run.Finish(), 0);
  QVERIFY2(run.Out().contains(socket + ": ok, serial "), qPrintable(run.Out()));
  QVERIFY(sims[0]->stop());
}

// The server is thawed while a connection is being made again after the
// reservation ran out of time: the reservation is tried again and the chip
// runs; the shift does not take the old time-out for the database's answer.
void TestCliAuto::databaseThawedWhileReconnecting() {
  const QString uri = ClusterState("uri");
  Sims sims = StartSockets(1);
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--db", uri, "--serial-name", "auto-thawed", "--station", "auto-thawed"}));
  const QString socket = sims[0]->device();
  QVERIFY(run.WaitForErr(socket + ": waiting for a chip", 1, 3 * StateMs));
  ServerFault fault;
  QVERIFY(fault.Do("freeze", "thaw"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY2(run.WaitForErr("waiting for the database (connecting)", 1, ShiftMs / 2), qPrintable(run.Err()));
  QVERIFY(fault.Undo());
  QVERIFY2(run.WaitForErr(socket + ": done, take the chip out", 1, ShiftMs / 2), qPrintable(run.Err()));
  run.Write("q\n");
  QCOMPARE(run.Finish(), 0);
  QVERIFY(sims[0]->stop());
}

// q while the chip put in waits for its number from a frozen server: the
// chip does not start, and the shift ends once the reservation has run out
// of time, without waiting for the server to come back.
void TestCliAuto::quitWhileTheDatabaseIsFrozen() {
  const QString uri = ClusterState("uri") + "&connect_timeout=2";
  Sims sims = StartSockets(1);
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--db", uri, "--serial-name", "auto-quit", "--station", "auto-quit"}));
  const QString socket = sims[0]->device();
  QVERIFY(run.WaitForErr(socket + ": waiting for a chip", 1, 3 * StateMs));
  ServerFault fault;
  QVERIFY(fault.Do("freeze", "thaw"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY2(run.WaitForErr(socket + ": waiting for the database"), qPrintable(run.Err()));
  run.Write("q\n");
  QCOMPARE(run.Finish(ShiftMs / 2), 0);
  QVERIFY(fault.Undo());
  QVERIFY2(run.Out().endsWith("chips: 0 ok, 0 failed\n"), qPrintable(run.Out()));
  QVERIFY(sims[0]->stop());
  const auto frames = sims[0]->frames();
  QVERIFY(std::all_of(frames.begin(), frames.end(), [](const auto& frame) { return frame.command == BlankCheck; }));
}

// The chip waiting for its number from a database that is away is taken
// out: its socket waits for a chip again, and the number, when the database
// answers, runs on no empty socket (no failed chip, no row); the next chip
// put in runs.
void TestCliAuto::chipTakenOutWhileWaitingForItsNumber() {
  const QString uri = ClusterState("uri");
  Sims sims = StartSockets(1);
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--db", uri, "--serial-name", "auto-out", "--station", "auto-out",
                                             "--log", cli_.Path("taken-out.jsonl")}));
  const QString socket = sims[0]->device();
  QVERIFY(run.WaitForErr(socket + ": waiting for a chip", 1, 3 * StateMs));
  ServerFault fault;
  QVERIFY(fault.Do("pause", "resume"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY2(run.WaitForErr(socket + ": waiting for the database"), qPrintable(run.Err()));
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY2(run.WaitForErr(socket + ": waiting for a chip", 2), qPrintable(run.Err()));
  QVERIFY(fault.Undo());
  QTest::qWait(2 * StateMs);  // the database is tried again and answers
  QVERIFY2(!run.Err().contains(socket + ": running"), qPrintable(run.Err()));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY2(run.WaitForErr(socket + ": done, take the chip out", 1, ShiftMs / 2), qPrintable(run.Err()));
  run.Write("q\n");
  QCOMPARE(run.Finish(), 0);
  QVERIFY2(run.Out().endsWith("chips: 1 ok, 0 failed\n"), qPrintable(run.Out()));
  QCOMPARE(cli_.Read("taken-out.jsonl").count('\n'), 1);
  QVERIFY(sims[0]->stop());
  const auto frames = sims[0]->frames();
  QVERIFY(std::all_of(frames.begin(), frames.end(),
                      [](const auto& frame) { return frame.chip == 2 || frame.command == BlankCheck; }));
}

// The field takes one more number: the second chip is not started, the
// reason is said once, when the shift stops taking chips, and the status is
// the refusal's, as for a round.
void TestCliAuto::numbersRunningOutSaidOnce() {
  Sims sims = StartSockets(1);
  const QString image = cli_.Write("image.bin", QByteArray(1024, '\x5A'));
  AutoRun run(cli_, QStringList{"program", image, "--chip", "3", "--auto", "--serial", "0700:1:dec", "--serial-start",
                                "9"} + PortArgs(sims));
  const QString socket = sims[0]->device();
  QVERIFY(run.WaitForErr(socket + ": waiting for a chip"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(run.WaitForErr(socket + ": done, take the chip out"));
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(run.WaitForErr(socket + ": waiting for a chip", 2));
  QCOMPARE(sims[0]->putIn(), 2u);
  QCOMPARE(run.Finish(StateMs), 2);
  QCOMPARE(run.Err().count("do not fit the --serial field"), 1);
  QVERIFY2(run.Out().endsWith("chips: 1 ok, 0 failed\n"), qPrintable(run.Out()));
  QVERIFY(sims[0]->stop());
  const auto frames = sims[0]->frames();
  QVERIFY(std::all_of(frames.begin(), frames.end(),
                      [](const auto& frame) { return frame.chip == 1 || frame.command == BlankCheck; }));
}

// The output's reader goes away as the first chip starts: the chip runs on
// to its end and its log line, the shift goes on to q, and the status is
// the shift's.
void TestCliAuto::outputReaderGoneMidChip() {
  Sims sims = StartSockets(1, {"--baud", "9600"});
  AutoRun run(cli_, ProgramArgs(cli_, sims, {"--log", cli_.Path("reader-gone.jsonl")}), true);
  const QString socket = sims[0]->device();
  QVERIFY(run.WaitForErr(socket + ": waiting for a chip"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY2(run.WaitForErr(socket + ": done, take the chip out", 1, ShiftMs / 2), qPrintable(run.Err()));
  run.Write("q\n");
  QCOMPARE(run.Finish(), 0);
  const QByteArray log = cli_.Read("reader-gone.jsonl");
  QCOMPARE(log.count('\n'), 1);
  QVERIFY2(log.contains("\"ok\":true"), log.constData());
  QVERIFY(sims[0]->stop());
}

QTEST_GUILESS_MAIN(TestCliAuto)
#include "tst_cli_auto.moc"
