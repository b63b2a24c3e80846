// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli's chip commands against yelkisp-chipsim on a pty: what a
// script reads on stdout and stderr, the exit status, and the simulated flash.
#include <fcntl.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "cli_scratch.h"
#include "sim_process.h"

namespace {

constexpr int RunMs = 60000;
const QByteArray Erasing = "Kasowanie...\n";
const QByteArray Erased = "Układ skasowany.\n";
const QByteArray Programming = "Programowanie...\n";
const QByteArray Programmed = "Układ zaprogramowany.\n";
const QByteArray Verifying = "Porównywanie z zawartością bufora...\n";
const QByteArray Verified = "Wynik sprawdzenia pozytywny.\n";

using Run = yelk::test::CliRun;

// A HEX file of `bytes` at address 0, 16 bytes a record.
QByteArray HexOf(const QByteArray& bytes) {
  QByteArray hex;
  for (int at = 0; at < bytes.size(); at += 16) {
    const QByteArray chunk = bytes.mid(at, 16);
    QByteArray record;
    record.append(char(chunk.size())).append(char(at >> 8)).append(char(at & 0xFF)).append('\0').append(chunk);
    unsigned sum = 0;
    for (char c : record) sum += std::uint8_t(c);
    record.append(char(-sum & 0xFF));
    hex += ":" + record.toHex().toUpper() + "\r\n";
  }
  return hex + ":00000001FF\r\n";
}

QByteArray Pattern(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 13 + seed + (i >> 7));
  return bytes;
}

}  // namespace

class TestCliChip : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void programEraseVerify_data();
  void programEraseVerify();
  void runEndsAfterLastDataBlock_data();
  void runEndsAfterLastDataBlock();
  void verifyFindsDifference();
  void programFrameRefusedNamesBlock();
  void eraseAndBlankCheck();
  void stopsAtFirstFailure();
  void comPortFromEnvironment();
  void traceShowsFramesAndReplies();
  void traceMarksResends();
  void stalledRunEndsWithFailure();
  void portFailures_data();
  void portFailures();
  void silentChipTimesOut();
  void lostPortEndsTheRun();

 private:
  Run Cli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    yelk::test::CliInput input;
    input.environment = env;
    input.timeoutMs = RunMs;
    return cli_.Run(args, input);
  }
  QString Write(const QString& name, const QByteArray& content) { return cli_.Write(name, content); }
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
};

void TestCliChip::initTestCase() { QVERIFY(cli_.IsValid()); }

void TestCliChip::programEraseVerify_data() {
  QTest::addColumn<QStringList>("form");
  QTest::newRow("full replies") << QStringList{};
  QTest::newRow("short replies") << QStringList{"--short"};
}

// The chip starts full of another program; erase, program and verify leave
// exactly the file's bytes, the rest erased.
void TestCliChip::programEraseVerify() {
  QFETCH(QStringList, form);
  const QByteArray data = Pattern(0x1234, 1);
  const QString old = Write("old.bin", Pattern(0x8000, 7));
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start(QStringList{"--chip", "3", "--fill-file", old} + form));
  const Run run = Cli({"program", Write("app.hex", HexOf(data)), "--port", sim.device(), "--chip", "W78E58B",
                       "--erase", "--verify"});
  QCOMPARE(run.err, QByteArray());
  QCOMPARE(run.out, Erasing + Erased + Programming + Programmed + Verifying + Verified +
                        "steps run: erase, program 00000–0127F, verify 00000–0127F\n");
  QCOMPARE(run.exitCode, 0);
  QVERIFY(sim.stop());
  QCOMPARE(sim.dump(), data + QByteArray(0x8000 - data.size(), '\xFF'));
  QCOMPARE(sim.report().value("violations"), 0u);
}

// A program run stops after the image's last block holding a byte other
// than FF, and the flash ends up as after a whole-chip run. The verify of the
// same run covers the same blocks after an erase, the whole chip without
// one; verify on its own compares the whole chip. The image: 2 KiB, a gap of
// FF, one byte at 0x1234 (block 01200–0127F, the 37th); the chip: 64 KiB.
void TestCliChip::runEndsAfterLastDataBlock_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QStringList>("simArgs");
  QTest::addColumn<bool>("oldContent");  // the chip holds another program at the start
  QTest::addColumn<unsigned>("frames");
  QTest::addColumn<unsigned>("programmed");
  QTest::addColumn<unsigned>("verified");
  QTest::addColumn<QByteArray>("lastLine");
  QTest::newRow("erase, program, verify: 1 + 37 + 37 frames")
      << QStringList{"program"} << QStringList{} << true << 75u << 37u << 37u
      << QByteArray("steps run: erase, program 00000–0127F, verify 00000–0127F");
  QTest::newRow("short replies") << QStringList{"program"} << QStringList{"--short"} << true << 75u << 37u << 37u
                                 << QByteArray("steps run: erase, program 00000–0127F, verify 00000–0127F");
  QTest::newRow("no erase: 37 program frames, a whole-chip verify")
      << QStringList{"program", "--no-erase"} << QStringList{} << false << 37u + 512u << 37u << 512u
      << QByteArray("steps run: program 00000–0127F, verify 00000–0FFFF");
  QTest::newRow("no erase, no verify") << QStringList{"program", "--no-erase", "--no-verify"} << QStringList{"--short"}
                                       << false << 37u << 37u << 0u << QByteArray("Układ zaprogramowany.");
}

void TestCliChip::runEndsAfterLastDataBlock() {
  QFETCH(QStringList, args);
  QFETCH(QStringList, simArgs);
  QFETCH(bool, oldContent);
  QFETCH(unsigned, frames);
  QFETCH(unsigned, programmed);
  QFETCH(unsigned, verified);
  QFETCH(QByteArray, lastLine);
  QByteArray image = Pattern(0x800, 4) + QByteArray(0x10000 - 0x800, '\xFF');
  image[0x1234] = 0x5A;
  const QByteArray flash = oldContent ? Pattern(0x2000, 8) : QByteArray(0x10000, '\xFF');
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start(QStringList{"--chip", "1", "--fill-file", Write("flash.bin", flash)} + simArgs));
  const Run run = Cli(args + QStringList{Write("gap.bin", image.left(0x1235)), "--port", sim.device(), "--chip", "1"});
  QCOMPARE(run.err, QByteArray());
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out.trimmed().split('\n').last(), lastLine);
  QVERIFY(sim.stop());
  const auto report = sim.report();
  QCOMPARE(report.value("frames"), frames);
  QCOMPARE(report.value("programmed_blocks"), programmed);
  QCOMPARE(report.value("verified_blocks"), verified);
  QCOMPARE(report.value("violations"), 0u);
  QCOMPARE(sim.dump(), image);

  // verify on its own: every block of the chip.
  SimProcess written(YELKISP_CHIPSIM);
  QVERIFY(written.start({"--chip", "1", "--fill-file", Write("programmed.bin", image)}));
  const Run alone = Cli({"verify", Write("gap.bin", image.left(0x1235)), "-p", written.device(), "-c", "1"});
  QCOMPARE(alone.out, Verifying + Verified);
  QVERIFY(written.stop());
  QCOMPARE(written.report().value("verified_blocks"), 512u);
}

void TestCliChip::verifyFindsDifference() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3"}));
  QByteArray data = Pattern(0x800, 3);
  QCOMPARE(Cli({"program", Write("a.hex", HexOf(data)), "--port", sim.device(), "--chip", "3"}).exitCode, 0);
  QCOMPARE(Cli({"verify", Write("a.hex", HexOf(data)), "--port", sim.device(), "--chip", "3"}).exitCode, 0);
  data[0x432] = char(data[0x432] ^ 0x10);
  const Run run = Cli({"verify", Write("b.hex", HexOf(data)), "--port", sim.device(), "--chip", "3"});
  QCOMPARE(run.out, Verifying + "Błąd sprawdzenia.\nfirst block that differs: 00400–0047F\n");
  QCOMPARE(run.exitCode, 1);
}

// A chip that answers a program frame with the verify failure's status
// names the block it refused, as a verify does.
void TestCliChip::programFrameRefusedNamesBlock() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--status-for", "1:12"}));
  const Run run = Cli({"program", Write("r.hex", HexOf(Pattern(0x300, 7))), "--port", sim.device(), "--chip", "3",
                       "--no-erase"});
  QCOMPARE(run.out, Programming + "Błąd sprawdzenia.\nfirst block that differs: 00000–0007F\n"
                                  "steps run: program 00000–002FF\n");
  QCOMPARE(run.exitCode, 1);
}

void TestCliChip::eraseAndBlankCheck() {
  SimProcess sim(YELKISP_CHIPSIM);
  QByteArray flash(0x8000, '\xFF');
  flash[0x1000] = 0;
  QVERIFY(sim.start({"--chip", "3", "--fill-file", Write("flash.bin", flash)}));
  const QStringList port = {"--port", sim.device(), "--chip", "3"};
  const Run dirty = Cli(QStringList{"blank"} + port);
  QCOMPARE(dirty.exitCode, 1);
  QVERIFY2(dirty.out.endsWith("Pamięc układu nie skasowana w adresie: 01000\n"), dirty.out);
  const Run erase = Cli(QStringList{"erase"} + port);
  QCOMPARE(erase.out, Erasing + Erased);
  QCOMPARE(erase.exitCode, 0);
  const Run clean = Cli(QStringList{"blank"} + port);
  QCOMPARE(clean.out, "Sprawdzanie poprawności skasowania...\nPamięć układu czysta.\n");
  QCOMPARE(clean.exitCode, 0);
}

// An erase that fails ends the run before anything is programmed.
void TestCliChip::stopsAtFirstFailure() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--status-for", "6:8"}));
  const Run run = Cli({"program", Write("c.hex", HexOf(Pattern(0x100, 5))), "--port", sim.device(), "--chip", "3",
                       "--erase", "--verify"});
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.out.startsWith(Erasing + "Układ nie skasowany w adresie: "), run.out);
  QVERIFY(!run.out.contains("Programowanie"));
  QVERIFY(sim.stop());
  QCOMPARE(sim.dump(), QByteArray(0x8000, '\xFF'));
}

void TestCliChip::comPortFromEnvironment() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "1"}));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("YELKISP_COM2", sim.device());
  const Run run = Cli({"erase", "--port", "COM2", "--chip", "1"}, env);
  QCOMPARE(run.out, Erasing + Erased);
  QCOMPARE(run.exitCode, 0);
}

// Every frame the engine sends, and every piece of a reply it takes in, with
// seconds since the start.
void TestCliChip::traceShowsFramesAndReplies() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3"}));
  const Run blank = Cli({"blank", "--port", sim.device(), "--chip", "3", "--trace"});
  QCOMPARE(blank.exitCode, 0);
  const QStringList lines = QString::fromUtf8(blank.err).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 3);
  const QRegularExpression sent(R"(^\[ *\d+\.\d{6}\] -> blank: 55 87 09( [0-9A-F]{2}){133}$)");
  QVERIFY2(sent.match(lines[0]).hasMatch(), qPrintable(lines[0]));
  QVERIFY2(QRegularExpression(R"(^\[ *\d+\.\d{6}\] <- 09$)").match(lines[1]).hasMatch(), qPrintable(lines[1]));
  QVERIFY2(QRegularExpression(R"(^\[ *\d+\.\d{6}\] <-( [0-9A-F]{2}){133}$)").match(lines[2]).hasMatch(),
           qPrintable(lines[2]));

  // The simulator stops listening while no one holds the line open, so keep
  // it open here: the execute frame must still arrive after the tool is gone.
  const int holder = ::open(QFile::encodeName(sim.device()).constData(), O_RDWR | O_NOCTTY);
  QVERIFY(holder >= 0);
  const Run run = Cli({"run", "--port", sim.device(), "--chip", "3", "--trace"});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, QByteArray("Gotowy.\n"));
  QVERIFY2(QRegularExpression(R"(^\[ *\d+\.\d{6}\] -> run: 55 87 07( [0-9A-F]{2}){133}\n$)").match(run.err).hasMatch(),
           run.err);
  QTest::qWait(200);
  QVERIFY(sim.stop());
  ::close(holder);
  QCOMPARE(sim.report().value("executes"), 1u);
}

// Each frame is labelled with its step and block; a frame sent again says
// what the reply before it did wrong.
void TestCliChip::traceMarksResends() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--status3-burst", "1", "--bad-crc-every", "4"}));
  const Run run = Cli({"program", Write("t.hex", HexOf(Pattern(0x180, 2))), "--port", sim.device(), "--chip", "3",
                       "--no-erase", "--no-verify", "--trace"});
  QCOMPARE(run.exitCode, 0);
  QStringList frames;
  const QRegularExpression frame(R"(^\[ *\d+\.\d{6}\] -> ([^:]+): 55 87 01( [0-9A-F]{2}){133}$)");
  for (const QString& line : QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts)) {
    if (const auto match = frame.match(line); match.hasMatch()) frames << match.captured(1);
  }
  // The first reply asks for the first block again (status 3); the fourth
  // has a damaged CRC.
  QCOMPARE(frames, QStringList({"program 00000", "program 00000, resent after status 3", "program 00080",
                                "program 00100", "program 00100, resent after a bad CRC"}));
}

// A status the engine has no rule for leaves it waiting for ever: the tool
// says so and fails instead of hanging.
void TestCliChip::stalledRunEndsWithFailure() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--status-for", "9:4"}));
  const Run run = Cli({"blank", "--port", sim.device(), "--chip", "3"});
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.err.contains("without a result"), run.err);
}

void TestCliChip::portFailures_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QByteArray>("errPart");
  QTest::newRow("absent device") << QStringList{"erase", "--port", "/nonexistent/ttyX", "--chip", "1"} << 1
                                 << QByteArray("Port szeregowy nie dostępny. (absent: no such device: /nonexistent/ttyX)");
  QTest::newRow("no --port") << QStringList{"blank", "--chip", "1"} << 2 << QByteArray("--port is required");
  QTest::newRow("missing file before the port") << QStringList{"program", "missing.hex", "--port", "/nonexistent/ttyX", "--chip", "1"}
                                                << 3 << QByteArray("Can't open file");
  QTest::newRow("verify needs a file") << QStringList{"verify", "--port", "COM1", "--chip", "1"} << 2
                                       << QByteArray("wrong number of arguments");
}

void TestCliChip::portFailures() {
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QByteArray, errPart);
  const Run run = Cli(args);
  QCOMPARE(run.exitCode, exitCode);
  QVERIFY2(run.err.contains(errPart), run.err);
}

// The one test that waits out the real 8-second reply time-out: the chip
// takes the first block and then says nothing more.
void TestCliChip::silentChipTimesOut() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--silence-after", "1"}));
  const Run run = Cli({"program", Write("d.hex", HexOf(Pattern(0x200, 9))), "--port", sim.device(), "--chip", "3",
                       "--no-erase", "--no-verify", "--trace"});
  QCOMPARE(run.out, Programming + "Mikrokontroler nie odpowiada.\n");
  QCOMPARE(run.exitCode, 1);
  // The trace names the frame left unanswered: the second block.
  const QList<QByteArray> trace = run.err.split('\n');
  QVERIFY2(trace.size() >= 2 && trace[trace.size() - 2].endsWith("] -- time-out, no reply to program 00080"),
           run.err.right(300));
}

// The simulator vanishes while the tool waits for its reply (it answers only
// the first block): the tool must say so at once, not wait out the time-out,
// and must not go on to verify.
void TestCliChip::lostPortEndsTheRun() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--silence-after", "1"}));
  QProcess cli;
  cli.start(YELKISP_CLI_PATH, {"program", Write("e.hex", HexOf(Pattern(0x400, 2))), "--port", sim.device(), "--chip",
                               "3", "--no-erase"});
  QTRY_VERIFY(cli.peek(1024).startsWith(Programming));
  sim.kill();
  QVERIFY(cli.state() == QProcess::NotRunning || cli.waitForFinished(RunMs));
  QCOMPARE(cli.readAllStandardOutput(), Programming + "steps run: program 00000–003FF\n");
  QCOMPARE(cli.readAllStandardError(), "yelkisp-cli: lost the serial port (" + sim.device().toUtf8() +
                                           "); the operation did not finish\n");
  QCOMPARE(cli.exitCode(), 1);
}

QTEST_MAIN(TestCliChip)
#include "tst_cli_chip.moc"
