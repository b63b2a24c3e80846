// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli on a production line, against yelkisp-chipsim on ptys: several
// ports at once, a serial number per chip, the log, rounds and Ctrl-C.
#include <signal.h>
#include <sys/resource.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <vector>

#include "cli_scratch.h"
#include "json_lines.h"
#include "sim_chips.h"

using namespace yelk::test;

namespace {

// Limit in milliseconds for one whole run of the command, used by Cli() and by the wait at the end
// of the rounds test.
constexpr int RunMs = 60000;
// StartSims() passes the matching "--chip 3" and Flash() pads to this size, so the two change
// together. The last address is 07FFF.
constexpr int ChipSize = 0x8000;  // chip 3, W78E58B: the smallest, the fastest to run
const QString Verified = "Wynik sprawdzenia pozytywny.";
// The lines one port prints in a run where all goes well, in this order. The closing "steps run"
// line varies by row, so the test adds it.
const QStringList EraseProgramVerify = {"Kasowanie...", "Układ skasowany.", "Programowanie...",
                                        "Układ zaprogramowany.", "Porównywanie z zawartością bufora...", Verified};

using Run = yelk::test::CliRun;

// Test image in which no two 128-byte blocks within 32 KiB are alike, so data written to the wrong
// block shows up. i * 13 alone would repeat every 256 bytes; the i >> 7 term adds one per block.
// With seed 1, byte 0 is 1, byte 1 is 14 and byte 256 is 3.
QByteArray Pattern(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 13 + seed + (i >> 7));
  return bytes;
}

// The flash a chip must hold: the image, erased above it, with its own
// serial number's bytes in the field.
QByteArray Flash(const QByteArray& image, int fieldAddress, const QByteArray& field) {
  // The image must not be larger than ChipSize, or the result is longer than a chip's dump and can
  // never equal it.
  QByteArray flash = image + QByteArray(ChipSize - image.size(), '\xFF');
  // As many bytes go out as come in, so the size stays ChipSize. An empty field changes nothing,
  // which is how a chip without a serial number is described.
  return flash.replace(fieldAddress, field.size(), field);
}

// Each port's lines on stdout, without the "PORT: " prefix, in order.
QStringList LinesOf(const QByteArray& out, const QString& port) {
  QStringList lines;
  // Ports working at once interleave their lines, and this picks out one port's sequence again.
  // The ": " in the prefix keeps /dev/pts/1 from matching /dev/pts/10, and also leaves out the
  // table rows, where blanks follow the port.
  for (const QString& line : QString::fromUtf8(out).split('\n'))
    if (line.startsWith(port + ": ")) lines << line.mid(port.size() + 2);
  return lines;
}

}  // namespace

class TestCliProduction : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyChipGetsItsOwnNumber_data();
  void everyChipGetsItsOwnNumber();
  void badChipsLeaveTheOthersAlone();
  void serialFileNeverGivesANumberTwice();
  void refusedBeforeAnyChipIsTouched_data();
  void refusedBeforeAnyChipIsTouched();
  void logThatFailsMidRun();
  void roundsFollowTheOperator();
  void roundAnswers_data();
  void roundAnswers();
  void stopSignalStopsEveryChip_data();
  void stopSignalStopsEveryChip();

 private:
  Run Cli(const QStringList& args, const QByteArray& input = {}) {
    yelk::test::CliInput cliInput;
    cliInput.stdinBytes = input;
    cliInput.timeoutMs = RunMs;
    return cli_.Run(args, cliInput);
  }
  QString Write(const QString& name, const QByteArray& content) { return cli_.Write(name, content); }
  QByteArray Read(const QString& name) { return cli_.Read(name); }
  QList<QJsonObject> LogLines(const QString& name);
  QString SumOf(const QByteArray& flash);
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
};

QList<QJsonObject> TestCliProduction::LogLines(const QString& name) { return JsonLines(Read(name)); }

// "XXXX XXXX": the sum and CRC the sum command prints for these bytes.
QString TestCliProduction::SumOf(const QByteArray& flash) {
  // The expected sum comes from the command's own sum of a file with the same bytes, so the
  // algorithm is not repeated here. The log check thus compares two ways into the same program.
  const Run sum = Cli({"sum", Write("flash-for-sum.bin", flash), "--chip", "3"});
  const auto match = QRegularExpression("Suma kontrolna: (\\w{4})\nCRC: (\\w{4})\n").match(QString(sum.out));
  return match.captured(1) + " " + match.captured(2);
}

// When this fails, Qt Test runs none of the test functions, which all need the scratch directory.
void TestCliProduction::initTestCase() { QVERIFY(cli_.IsValid()); }

void TestCliProduction::everyChipGetsItsOwnNumber_data() {
  QTest::addColumn<QString>("serial");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<QByteArray>>("fields");  // the field of each chip, in port order
  // Replies in pieces take the longest (5 ms pauses in each): one row only.
  QTest::addColumn<QStringList>("fourthChip");
  // Where the program run ends: the image's data ends at 017FF, a number
  // stamped above it takes the run to its own block.
  QTest::addColumn<QString>("runEnd");
  // A field inside the program is said, with the program's bytes it overwrites.
  QTest::addColumn<QByteArray>("overData");
  QTest::newRow("be, Keil C51") << "7FF0:4:be" << "41"
                                << QList<QByteArray>{QByteArray("\0\0\0\x29", 4), QByteArray("\0\0\0\x2A", 4),
                                                     QByteArray("\0\0\0\x2B", 4), QByteArray("\0\0\0\x2C", 4)}
                                << QStringList{"--split-replies"} << "07FFF" << QByteArray();
  QTest::newRow("le, SDCC, inside the program") << "0x100:2:le" << "510"
                                                << QList<QByteArray>{"\xFE\x01", QByteArray("\xFF\x01"),
                                                                     QByteArray("\x00\x02", 2), "\x01\x02"}
                                                << QStringList{} << "017FF"
                                                << QByteArray("yelkisp-cli: the serial field 00100–00101 lies over "
                                                              "the image's data; each chip's number overwrites: 03 10\n");
  QTest::newRow("dec, up to the last address") << "7ffa:6:dec" << "99998"
                                               << QList<QByteArray>{"099998", "099999", "100000", "100001"}
                                               << QStringList{} << "07FFF" << QByteArray();
}

// Four chips at once, each stamped with the next number; the file's name
// holds what a log must escape.
void TestCliProduction::everyChipGetsItsOwnNumber() {
  QFETCH(QString, serial);
  QFETCH(QString, start);
  QFETCH(QList<QByteArray>, fields);
  QFETCH(QStringList, fourthChip);
  QFETCH(QString, runEnd);
  QFETCH(QByteArray, overData);
  const QByteArray image = Pattern(0x1800, 1);
  const QString file = Write("ap\"p\\ \tż.bin", image);
  QFile::remove(cli_.Path("all.jsonl"));
  Sims sims = StartSims({{}, {"--short"}, {}, fourthChip});
  const QStringList ports = Devices(sims);
  const Run run = Cli(QStringList{"program", file, "--chip", "3", "--erase", "--verify", "--serial", serial,
                                  "--serial-start", start, "--log", "all.jsonl"} + PortArgs(ports));
  // A number past the data is said to take the run further, before the run.
  const QString fieldAt = serial.section(':', 0, 0).remove("0x").toUpper().rightJustified(5, '0');
  const QByteArray reach = "yelkisp-cli: serial number at " + fieldAt.toUtf8() + ": the run goes to " +
                           runEnd.toUtf8() + ", 256 blocks; the image's data ends at 017FF\n";
  QCOMPARE(run.err, overData + (runEnd == "017FF" ? QByteArray() : reach));
  QCOMPARE(run.exitCode, 0);
  const QList<QJsonObject> log = LogLines("all.jsonl");
  QCOMPARE(log.size(), 4);
  const int fieldAddress = serial.section(':', 0, 0).toInt(nullptr, 16);
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(LinesOf(run.out, ports[i]), EraseProgramVerify + QStringList{"steps run: erase, program 00000–" + runEnd +
                                                                              ", verify 00000–" + runEnd});
    const QString number = QString::number(start.toULongLong() + quint64(i));
    QVERIFY2(QRegularExpression("\n" + QRegularExpression::escape(ports[i]) + " +" + number + "  " + Verified +
                                " +\\d+\\.\\d\n")
                 .match(QString::fromUtf8(run.out)).hasMatch(),
             run.out);
    QVERIFY(sims[i]->stop());
    QCOMPARE(sims[i]->dump(), Flash(image, fieldAddress, fields[i]));
    const auto entry = std::find_if(log.begin(), log.end(), [&](const QJsonObject& o) { return o["port"] == ports[i]; });
    QVERIFY(entry != log.end());
    QCOMPARE((*entry)["file"].toString(), file);
    QCOMPARE((*entry)["chip"].toString(), "W78E58B");
    QCOMPARE((*entry)["serial"].toInteger(), number.toLongLong());
    QCOMPARE((*entry)["steps"].toArray(), QJsonArray({"erase", "program", "verify"}));
    QCOMPARE((*entry)["ok"], QJsonValue(true));
    QCOMPARE((*entry)["message"].toString(), Verified);
    QCOMPARE((*entry)["sum"].toString() + " " + (*entry)["crc"].toString(), SumOf(sims[i]->dump()));
    QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)").match((*entry)["time"].toString()).hasMatch());
    QVERIFY((*entry)["seconds"].toDouble() > 0);
  }
  QVERIFY(run.out.endsWith("\n4 ok, 0 failed\n"));
}

// A silent chip, one that fails to verify and a port that cannot be opened,
// among two good chips: the good ones end as if alone, long before the
// silent one's 8-second time-out, and the log says which chip failed how.
void TestCliProduction::badChipsLeaveTheOthersAlone() {
  QByteArray dirty(ChipSize, '\xFF');
  dirty[0x20] = 0;  // programming only clears bits: this byte cannot become the image's
  Sims sims = StartSims({{}, {"--silence-after", "1"}, {"--fill-file", Write("dirty.bin", dirty)}, {}});
  const QString absent = cli_.Path("no-such-tty");
  // Five ports but four simulators. The absent one sits at index 2, so from there on the indexes
  // part: ports[3] is sims[2] and ports[4] is sims[3].
  const QStringList ports = {sims[0]->device(), sims[1]->device(), absent, sims[2]->device(), sims[3]->device()};
  // The image byte at 0x20 must not be zero, or the dirty chip would pass. With seed 2 it is 32 *
  // 13 + 2 = 418, which is 0xA2 in eight bits.
  const QByteArray image = Pattern(0x400, 2);
  // An erase would set the dirty byte back to FF and the chip would verify, hence --no-erase.
  const Run run = Cli(QStringList{"program", Write("b.bin", image), "--chip", "3", "--no-erase", "--verify", "--log",
                                  "bad.jsonl"} + PortArgs(ports));
  QCOMPARE(run.exitCode, 1);
  QCOMPARE(LinesOf(run.out, ports[1]), QStringList({"Programowanie...", "Mikrokontroler nie odpowiada.",
                                                    "steps run: program 00000–003FF"}));
  // Without an erase the verify covers the whole chip; it stops at the
  // dirty byte's block, which the output, the table and the log name.
  const QString differs = "first block that differs: 00000–0007F";
  // The three lines skipped are the start and end of programming and the start of the comparison.
  QCOMPARE(LinesOf(run.out, ports[3]).mid(3), QStringList({"Błąd sprawdzenia.", differs,
                                                           "steps run: program 00000–003FF, verify 00000–07FFF"}));
  // The blank inside the escaped part demands at least one after the port, so a port whose name
  // only begins the same does not match.
  const QRegularExpression tableRow("\n" + QRegularExpression::escape(ports[3] + " ") + " *" +
                                    QRegularExpression::escape("Błąd sprawdzenia. (" + differs + ")") + " +\\d+\\.\\d\n");
  QVERIFY2(tableRow.match(QString::fromUtf8(run.out)).hasMatch(), run.out);
  // Nothing but the absent port writes to stderr; the chips that fail report on stdout.
  QCOMPARE(QString::fromUtf8(run.err), absent + ": Port szeregowy nie dostępny. (absent: no such device: " + absent + ")\n");
  QVERIFY(run.out.endsWith("\n2 ok, 3 failed\n"));

  const QList<QJsonObject> log = LogLines("bad.jsonl");
  QCOMPARE(log.size(), 5);
  QCOMPARE(log.last()["port"].toString(), ports[1]);  // the silent chip ends last
  const QStringList messages = {Verified, "Mikrokontroler nie odpowiada.",
                                "Port szeregowy nie dostępny. (absent: no such device: " + absent + ")",
                                "Błąd sprawdzenia. (" + differs + ")", Verified};
  for (int i = 0; i < ports.size(); ++i) {
    const auto entry = std::find_if(log.begin(), log.end(), [&](const QJsonObject& o) { return o["port"] == ports[i]; });
    QVERIFY(entry != log.end());
    QCOMPARE((*entry)["message"].toString(), messages[i]);
    QCOMPARE((*entry)["ok"].toBool(), messages[i] == Verified);
    // Half the silent chip's time-out: a good chip that had waited for it could not end this soon.
    if (messages[i] == Verified) QVERIFY((*entry)["seconds"].toDouble() < 4.0);
  }
  // Indexes into sims, not ports: these are the first and the last port. No serial number was
  // asked for, so the field is empty.
  for (int good : {0, 3}) {
    QVERIFY(sims[good]->stop());
    QCOMPARE(sims[good]->dump(), Flash(image, 0, {}));
  }
}

// Runs after runs, a crash among them: every chip gets a number no other chip
// got. The file wins over --serial-start once it exists.
void TestCliProduction::serialFileNeverGivesANumberTwice() {
  const QByteArray image = Pattern(0x200, 3);
  const QString file = Write("s.bin", image);
  // With a file left over, the first run would take its number from there and not start at 500.
  QFile::remove(cli_.Path("next.txt"));
  const auto program = [&](const Sims& sims, const QString& start) {
    return Cli(QStringList{"program", file, "--chip", "3", "--erase", "--serial", "7FF0:2:be", "--serial-start",
                           start, "--serial-file", "next.txt"} + PortArgs(Devices(sims)));
  };
  // True when each chip holds the image and its own number in two bytes, high byte first, counting
  // up from first in port order. 502 is 0x01F6, so its chip holds 01 F6 at 7FF0.
  const auto dumpsHold = [&](Sims& sims, int first) {
    for (std::size_t i = 0; i < sims.size(); ++i) {
      if (!sims[i]->stop()) return false;
      const int number = first + int(i);
      const QByteArray field = QByteArray(1, char(number >> 8)) + char(number);
      if (sims[i]->dump() != Flash(image, 0x7FF0, field)) return false;
    }
    return true;
  };
  Sims first = StartSims({{}, {}});
  QCOMPARE(program(first, "500").exitCode, 0);
  QVERIFY(dumpsHold(first, 500));
  // The file holds the next free number: 500 and 501 are used, so 502.
  QCOMPARE(Read("next.txt"), "502\n");

  Sims second = StartSims({{}, {}});
  // The start of 1 must have no effect, as the file already says 502.
  QCOMPARE(program(second, "1").exitCode, 0);
  QVERIFY(dumpsHold(second, 502));
  QCOMPARE(Read("next.txt"), "504\n");

  // Killed while its chips are being programmed (they never answer).
  Sims silent = StartSims({{"--silence-after", "1"}, {"--silence-after", "1"}});
  QProcess crashing;
  crashing.setWorkingDirectory(cli_.Directory());
  crashing.start(YELKISP_CLI_PATH, QStringList{"program", file, "--chip", "3", "--serial", "7FF0:2:be",
                                               "--serial-file", "next.txt"} + PortArgs(Devices(silent)));
  // Both chips have begun, so their numbers 504 and 505 are taken by now. peek() leaves the output
  // in place, so each try sees all of it again.
  QTRY_VERIFY(crashing.peek(4096).count("Programowanie...") == 2);
  crashing.kill();
  crashing.waitForFinished();
  // The file moved on before the chips were done. A crash therefore leaves a gap in the numbers
  // and never a repeat.
  QCOMPARE(Read("next.txt"), "506\n");

  Sims third = StartSims({{}, {}});
  // 504 is what the crashed run had started from; taking it again would repeat its numbers.
  QCOMPARE(program(third, "504").exitCode, 0);
  QVERIFY(dumpsHold(third, 506));
  QCOMPARE(Read("next.txt"), "508\n");
}

void TestCliProduction::refusedBeforeAnyChipIsTouched_data() {
  QTest::addColumn<QStringList>("args");  // after "program s.bin --chip 3 --port SIM --port SECOND"
  QTest::addColumn<QByteArray>("serialFile");  // written as next.txt when not empty
  // 2 stands for a mistake in the arguments, 3 for a file whose content or opening is at fault.
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("errPart");
  using L = QStringList;
  // Three bytes from 7FFE would need address 8000, one past the end.
  QTest::newRow("field past the 32 KiB chip") << L{"--serial", "7FFE:3:be"} << QByteArray() << 2
                                              << "reaches past the chip's last address";
  // 255 alone fits one byte, but the second port would get 256. The check has to cover the numbers
  // of all ports, not just the first.
  QTest::newRow("second chip's number too wide") << L{"--serial", "7FF0:1:le", "--serial-start", "255"} << QByteArray()
                                                 << 2 << "do not fit the --serial field: 255..256 (at most 255)";
  QTest::newRow("dec, ten digits in eight") << L{"--serial", "0:8:dec", "--serial-start", "9999999999"}
                                            << QByteArray() << 2 << "9999999999..10000000000 (at most 99999999)";
  // Two bytes hold up to 65535, so the first port's number fits and the second's does not. The
  // number came from the file, hence status 3.
  QTest::newRow("the file's number too wide") << L{"--serial", "7FF0:2:be", "--serial-file", "next.txt"}
                                              << QByteArray("65535\n") << 3 << "leaves no room for this round's numbers (next.txt: 65535..65536";
  QTest::newRow("width 9") << L{"--serial", "7FF0:9:be"} << QByteArray() << 2 << "--serial takes ADDR:WIDTH:FORMAT";
  QTest::newRow("no such format") << L{"--serial", "7FF0:2:bcd"} << QByteArray() << 2 << "--serial takes";
  QTest::newRow("start not decimal") << L{"--serial", "7FF0:2:be", "--serial-start", "0x10"} << QByteArray() << 2
                                     << "--serial-start takes a decimal number";
  QTest::newRow("start without --serial") << L{"--serial-start", "5"} << QByteArray() << 2 << "need --serial";
  QTest::newRow("serial file without --serial") << L{"--serial-file", "next.txt"} << QByteArray("5\n") << 2
                                                << "need --serial";
  // SIM stands for the first simulator's device, which the command line already names once.
  QTest::newRow("the same port twice") << L{"--port", "SIM"} << QByteArray() << 2
                                       << "--port names the same device twice";
  QTest::newRow("a serial file without a number") << L{"--serial", "7FF0:2:be", "--serial-file", "next.txt"}
                                                  << QByteArray("12a\n") << 3 << "not a serial number";
  QTest::newRow("a log that cannot be opened") << L{"--log", "no-such-dir/log.jsonl"} << QByteArray() << 3
                                               << "Nie mogę otworzyć pliku. (no-such-dir/log.jsonl: No such file or directory)";
}

// Usage and file errors end the command before a byte reaches any chip, and
// before any serial number is reserved.
void TestCliProduction::refusedBeforeAnyChipIsTouched() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, serialFile);
  QFETCH(int, exitCode);
  QFETCH(QString, errPart);
  QFile::remove(cli_.Path("next.txt"));
  if (!serialFile.isEmpty()) Write("next.txt", serialFile);
  Sims sims = StartSims({{}, {}});
  // The device names are known only once the simulators run, so the rows carry a placeholder.
  args.replaceInStrings("SIM", sims[0]->device());
  const Run run = Cli(QStringList{"program", Write("s.bin", Pattern(0x100, 4)), "--chip", "3"} +
                      PortArgs(Devices(sims)) + args);
  QVERIFY2(QString::fromUtf8(run.err).contains(errPart), run.err);
  QCOMPARE(run.exitCode, exitCode);
  QCOMPARE(run.out, QByteArray());
  for (const auto& sim : sims) {
    QVERIFY(sim->stop());
    // Not one frame arrived, so the refusal came before the chips were even addressed.
    QCOMPARE(sim->report().value("frames"), 0u);
  }
  // Read() gives "(absent)" for a file that does not exist. The number file must be neither
  // created nor changed.
  QCOMPARE(Read("next.txt"), serialFile.isEmpty() ? QByteArray("(absent)") : serialFile);
}

// A log that fails once chips have started: they finish, and the status says
// the log is incomplete.
// The log had room when the round began and its line fails anyway (a file
// size limit, as a disk that fills during the round): the chip's result is
// said on stderr, then why the log failed.
void TestCliProduction::logThatFailsMidRun() {
  Sims sims = StartSims({{}});
  QFile::remove(cli_.Path("limited.jsonl"));
  QProcess cli;
  cli.setWorkingDirectory(cli_.Directory());
  cli.setChildProcessModifier([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{100, 100};  // a serial port's lock file fits, a log line does not
    ::setrlimit(RLIMIT_FSIZE, &size);
  });
  cli.start(YELKISP_CLI_PATH, {"erase", "--chip", "3", "--port", sims[0]->device(), "--log", "limited.jsonl"});
  QVERIFY(cli.waitForFinished(RunMs));
  QCOMPARE(cli.readAllStandardOutput(), "Kasowanie...\nUkład skasowany.\n");
  QCOMPARE(cli.readAllStandardError(), "yelkisp-cli: not in the log: " + sims[0]->device().toUtf8() +
                                           ": Układ skasowany.\n"
                                           "Błąd zapisu pliku. Plik nie został zapisany. (limited.jsonl: File too large)\n");
  QCOMPARE(cli.exitCode(), 3);
}

// The operator's second adapter is missing in the first round and plugged in
// for the second: serial numbers go on, the missing port takes none, and the
// failed round counts.
void TestCliProduction::roundsFollowTheOperator() {
  Sims sims = StartSims({{}, {}});
  const QString late = cli_.Path("late-tty");
  // The path must not exist in the first round; later it becomes a link to the second simulator's
  // device.
  QFile::remove(late);
  QFile::remove(cli_.Path("rounds.jsonl"));
  const QByteArray image = Pattern(0x300, 5);
  // Started by hand, since the test has to act between the rounds.
  QProcess cli;
  cli.setWorkingDirectory(cli_.Directory());
  cli.start(YELKISP_CLI_PATH, QStringList{"program", Write("r.bin", image), "--chip", "3", "--erase", "--verify",
                                          "--serial", "7FF0:1:be", "--serial-start", "10", "--repeat", "--log",
                                          "rounds.jsonl", "--port", sims[0]->device(), "--port", late});
  QByteArray err;
  // Reading empties the channel, so each try adds to what came before; the message may arrive in
  // pieces.
  QTRY_VERIFY((err += cli.readAllStandardError()).contains("round 1 done"));
  // The link has to exist before Enter starts the second round.
  QVERIFY(QFile::link(sims[1]->device(), late));
  cli.write("\n");
  QTRY_VERIFY((err += cli.readAllStandardError()).contains("round 2 done"));
  // End of input at the prompt ends the rounds, as q does.
  cli.closeWriteChannel();
  QVERIFY(cli.waitForFinished(RunMs));
  // The second round went well throughout, but the failure in the first still decides the status.
  QCOMPARE(cli.exitCode(), 1);
  QVERIFY(cli.readAllStandardOutput().endsWith("\nrounds: 2; chips: 3 ok, 1 failed\n"));

  const QList<QJsonObject> log = LogLines("rounds.jsonl");
  QCOMPARE(log.size(), 4);
  QMap<int, QJsonObject> bySerial;
  // toInt() gives 0 for null, so the entry without a number lands under key 0. Real numbers start
  // at 10 here and cannot clash with it.
  for (const QJsonObject& entry : log) bySerial.insert(entry["serial"].toInt(), entry);
  // The port that did not open took no number (its serial is null).
  QCOMPARE(bySerial.keys(), QList<int>({0, 10, 11, 12}));
  QCOMPARE(bySerial[0]["port"].toString(), late);
  QCOMPARE(bySerial[0]["ok"].toBool(), false);
  for (int serial : {10, 11, 12}) QCOMPARE(bySerial[serial]["ok"].toBool(), true);
  QVERIFY(sims[0]->stop() && sims[1]->stop());
  // The first chip was programmed twice, with 10 and then 11, while the second took 12. Without
  // the erase, 0x0B over 0x0A would stay 0x0A, as programming only clears bits.
  QCOMPARE(sims[0]->dump(), Flash(image, 0x7FF0, "\x0B"));
  QCOMPARE(sims[1]->dump(), Flash(image, 0x7FF0, "\x0C"));
}

void TestCliProduction::roundAnswers_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("rounds");
  // One prompt follows each round, plus one more for every answer that is not understood.
  QTest::addColumn<int>("prompts");
  QTest::newRow("q") << QByteArray("q\n") << 1 << 1;
  QTest::newRow("end of input") << QByteArray() << 1 << 1;
  // A line holding only a carriage return counts as Enter too.
  QTest::newRow("Enter twice, then the end") << QByteArray("\n\r\n") << 3 << 3;
  QTest::newRow("Enter, then q without a line end") << QByteArray("\nq") << 2 << 2;
  // "next" starts no round: the prompt comes a second time and q then ends the run.
  QTest::newRow("anything else asks again") << QByteArray("next\nq\n") << 1 << 2;
}

void TestCliProduction::roundAnswers() {
  QFETCH(QByteArray, input);
  QFETCH(int, rounds);
  QFETCH(int, prompts);
  Sims sims = StartSims({{}});
  QFile::remove(cli_.Path("answers.jsonl"));
  // A blank check leaves the chip as it was, so the same simulator passes in every round.
  const Run run = Cli({"blank", "--chip", "3", "--repeat", "--log", "answers.jsonl", "--port", sims[0]->device()},
                      input);
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(LogLines("answers.jsonl").size(), rounds);
  QCOMPARE(run.out.count("Pamięć układu czysta.\n"), rounds);
  QCOMPARE(run.err.count("Put in new chips"), prompts);
  const QByteArray total = QByteArray::number(rounds);
  // The last round's own count comes first, then the totals. One port per round makes the number
  // of chips equal to the number of rounds.
  QVERIFY2(run.out.endsWith("\n1 ok, 0 failed\nrounds: " + total + "; chips: " + total + " ok, 0 failed\n"),
           run.out);
}

void TestCliProduction::stopSignalStopsEveryChip_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<int>("ports");
  QTest::newRow("Ctrl-C, two chips") << int(SIGINT) << 2;
  QTest::newRow("SIGTERM, one chip") << int(SIGTERM) << 1;
}

// Chips paced at 9600 baud are stopped part way: each says where it was,
// its log line is written, and the status is a failure.
void TestCliProduction::stopSignalStopsEveryChip() {
  QFETCH(int, signal);
  QFETCH(int, ports);
  // The same arguments repeated for each port.
  Sims sims = StartSims(QList<QStringList>(ports, {"--baud", "9600"}));
  QFile::remove(cli_.Path("stop.jsonl"));
  QProcess cli;
  cli.setWorkingDirectory(cli_.Directory());
  // 0x2000 bytes are 8192. A line of 9600 bits a second carries at most 1200 bytes in that time,
  // so programming takes over 6 seconds and is still going when the signal comes.
  cli.start(YELKISP_CLI_PATH, QStringList{"program", Write("p.bin", Pattern(0x2000, 6)), "--chip", "3", "--log",
                                          "stop.jsonl"} + PortArgs(Devices(sims)));
  // peek() keeps the output for the full read after the end.
  QTRY_VERIFY(cli.peek(4096).count("Programowanie...") == ports);
  QTest::qWait(300);
  ::kill(pid_t(cli.processId()), signal);
  // Less than the programming still has to go, so a command that ignored the signal would fail
  // here.
  QVERIFY(cli.waitForFinished(5000));
  // The command has to catch the signal and exit by itself; a process ended by the signal would be
  // reported as a crash.
  QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
  QCOMPARE(cli.exitCode(), 1);
  const QString out = QString::fromUtf8(cli.readAllStandardOutput());
  const QString err = QString::fromUtf8(cli.readAllStandardError());
  const QList<QJsonObject> log = LogLines("stop.jsonl");
  QCOMPARE(log.size(), ports);
  for (int i = 0; i < ports; ++i) {
    // With one port, stderr lines start with the program's name and stdout lines have no prefix at
    // all.
    const QString prefix = ports > 1 ? sims[i]->device() + ": " : QString("yelkisp-cli: ");
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(prefix) +
                                R"(stopped by a signal during: Programowanie\.\.\. \d+%$)",
                                QRegularExpression::MultilineOption)
                 .match(err).hasMatch(),
             qPrintable(err));
    QVERIFY(out.contains((ports > 1 ? prefix : QString()) + "Operacja przerwana.\n"));
    QCOMPARE(log[i]["message"].toString(), "Operacja przerwana.");
    QCOMPARE(log[i]["ok"].toBool(), false);
  }
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliProduction)
#include "tst_cli_production.moc"
