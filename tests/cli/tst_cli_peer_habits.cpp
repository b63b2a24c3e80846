// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What yelkisp-cli refuses and what it takes by default: a chip command
// without --chip, a misspelt option or command, the short -p and -c, "-" as
// standard input and output, a --port naming a file, and sum --json.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "cli_scratch.h"
#include "pty_peer.h"
#include "sim_process.h"

namespace {

using Run = yelk::test::CliRun;

// One byte 0x01 at 0x0010: on chip 3 (32 KiB) its sums are 7F02 and EB43.
const QByteArray OneByteHex = ":0100100001EE\r\n:00000001FF\r\n";
// The sum is the low 16 bits over the whole chip, with FF where the file has no data: 32767 * FF +
// 01 = 7F7F02, hence 7F02.
const QByteArray OneByteSums = "Suma kontrolna: 7F02\nCRC: EB43\n";
// The numbers and names --chip takes, as the messages print them; both the missing-chip and the
// unknown-chip rows end with this text, so a new chip changes them all.
const QByteArray ChipList = "1 W78E516B, 2 W78LE516, 3 W78E58B, 4 W78LE58, 5 W78E858, 6 W77E532";

}  // namespace

// Each test runs the program through Cli and compares its streams and exit code exactly, apart
// from the refusals, where just the first line of stderr counts. Refusals are checked against a
// bare pty, the erase against a simulated chip, and the image commands need no port.
class TestCliPeerHabits : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void refusedBeforeTheChip_data();
  void refusedBeforeTheChip();
  void defaultsAndShortForms_data();
  void defaultsAndShortForms();
  void convertToStandardOutput_data();
  void convertToStandardOutput();
  void shortOptionsAndAFileAsPort();
  void sumJsonMatchesSum_data();
  void sumJsonMatchesSum();

 private:
  Run Cli(const QStringList& args, const QByteArray& stdinBytes = {}) {
    yelk::test::CliInput input;
    input.stdinBytes = stdinBytes;
    return cli_.Run(args, input);
  }
  QString Write(const QString& name, const QByteArray& content) { return cli_.Write(name, content); }
  // One scratch directory for the whole class: one.hex from initTestCase serves the later tests by
  // its bare name, and files made by one test are still there for the next.
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
};

void TestCliPeerHabits::initTestCase() {
  QVERIFY(cli_.IsValid());
  Write("one.hex", OneByteHex);
}

// Usage errors (exit 2) that reach no chip: "PTY" stands for a pty whose
// far end must receive nothing.
void TestCliPeerHabits::refusedBeforeTheChip_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("err");  // the first line of stderr
  // The whole first line is compared, so a row without a "did you mean" also proves that no hint
  // is given.
  const QByteArray chipRequired = "yelkisp-cli: --chip is required: " + ChipList;
  QTest::newRow("program without --chip") << QStringList{"program", "one.hex", "--port", "PTY"} << chipRequired;
  QTest::newRow("verify without --chip") << QStringList{"verify", "one.hex", "-p", "PTY"} << chipRequired;
  QTest::newRow("erase without --chip") << QStringList{"erase", "--port", "PTY"} << chipRequired;
  QTest::newRow("blank without --chip") << QStringList{"blank", "--port", "PTY"} << chipRequired;
  QTest::newRow("run without --chip") << QStringList{"run", "--port", "PTY"} << chipRequired;
  QTest::newRow("a misspelt option") << QStringList{"program", "one.hex", "-p", "PTY", "-c", "3", "--verfy"}
                                     << QByteArray("yelkisp-cli: unknown option: --verfy (did you mean --verify?)");
  QTest::newRow("two letters swapped") << QStringList{"erase", "-p", "PTY", "--cihp", "3"}
                                       << QByteArray("yelkisp-cli: unknown option: --cihp (did you mean --chip?)");
  QTest::newRow("nothing near") << QStringList{"erase", "-p", "PTY", "-c", "3", "--frobnicate"}
                                << QByteArray("yelkisp-cli: unknown option: --frobnicate");
  // program takes --no-erase, as the last row shows, but erase does not: options are checked per
  // command.
  QTest::newRow("an option of another command") << QStringList{"erase", "-p", "PTY", "-c", "3", "--no-erase"}
                                                << QByteArray("yelkisp-cli: unknown option: --no-erase");
  QTest::newRow("a misspelt command") << QStringList{"verfiy", "one.hex"}
                                      << QByteArray("yelkisp-cli: unknown command: verfiy (did you mean verify?)");
  const QByteArray chips = "; the chips: " + ChipList;
  // Two names are near: W78E58B by swapping 8 and 5, W78E858 by changing the last character. The
  // swap has to win, which a distance counting it as two changes would not give.
  QTest::newRow("a misspelt chip name")
      << QStringList{"program", "one.hex", "-p", "PTY", "-c", "W78E85B"}
      << "yelkisp-cli: not a chip: W78E85B (did you mean W78E58B?)" + chips;
  // The case is ignored in finding the near name, while the message repeats the argument as typed.
  QTest::newRow("a misspelt chip name in lower case")
      << QStringList{"erase", "-p", "PTY", "-c", "w77e523"}
      << "yelkisp-cli: not a chip: w77e523 (did you mean W77E532?)" + chips;
  QTest::newRow("a chip number past the table") << QStringList{"sum", "one.hex", "-c", "7"}
                                                << "yelkisp-cli: not a chip: 7" + chips;
  QTest::newRow("-p where there is no port") << QStringList{"sum", "one.hex", "-p", "PTY"}
                                             << QByteArray("yelkisp-cli: unknown option: -p");
  QTest::newRow("--erase with --no-erase")
      << QStringList{"program", "one.hex", "-p", "PTY", "-c", "3", "--erase", "--no-erase"}
      << QByteArray("yelkisp-cli: options contradict each other: --erase --no-erase");
}

void TestCliPeerHabits::refusedBeforeTheChip() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, err);
  // A real pty with no simulator behind it: the port can be opened, and whatever the program sends
  // is kept for the check below.
  PtyPeer chip;
  QVERIFY(chip.isOpen());
  const Run run = Cli(args.replaceInStrings("PTY", chip.slavePath()));
  QCOMPARE(run.exitCode, 2);
  QCOMPARE(run.err.split('\n').first(), err);
  QCOMPARE(run.out, QByteArray());
  // Gives bytes still on their way time to arrive; without the wait a stray frame could be missed.
  QTest::qWait(50);
  QCOMPARE(chip.received(), QByteArray());
}

// The image commands without --chip take chip 1 and say so on stderr; "-"
// reads standard input, HEX unless --format bin.
void TestCliPeerHabits::defaultsAndShortForms_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("stdinBytes");
  QTest::addColumn<QByteArray>("out");
  QTest::addColumn<QByteArray>("err");
  // Ends in a newline because this test compares stderr as a whole, not by its first line.
  const QByteArray chip1 = "yelkisp-cli: no --chip given, using chip 1 (W78E516B)\n";
  // No file means an erased image. 64 KiB of FF add up to FF0000, whose low 16 bits are 0000.
  QTest::newRow("sum without --chip: chip 1, said")
      << QStringList{"sum"} << QByteArray() << QByteArray("Suma kontrolna: 0000\nCRC: FFFF\n") << chip1;
  QTest::newRow("-c for --chip") << QStringList{"sum", "one.hex", "-c", "3"} << QByteArray() << OneByteSums
                                 << QByteArray();
  QTest::newRow("- reads HEX from standard input")
      << QStringList{"sum", "-", "-c", "3"} << OneByteHex << OneByteSums << QByteArray();
  // The same image as OneByteHex in binary: sixteen FF bytes, then 01 at 0x10. Equal sums show
  // that the rest of the chip is filled with FF for both formats.
  QByteArray binary(0x11, '\xFF');
  binary[0x10] = 1;
  QTest::newRow("- with --format bin reads binary")
      << QStringList{"sum", "-", "--format", "bin", "-c", "3"} << binary << OneByteSums << QByteArray();
  // "--" ends the options, but "-" after it still is not a file's name.
  QTest::newRow("- after -- is standard input too")
      << QStringList{"sum", "-c", "3", "--", "-"} << OneByteHex << OneByteSums << QByteArray();
}

void TestCliPeerHabits::defaultsAndShortForms() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, stdinBytes);
  QFETCH(QByteArray, out);
  QFETCH(QByteArray, err);
  const Run run = Cli(args, stdinBytes);
  // stderr comes first, so that a failing run shows its message and not just a number.
  QCOMPARE(run.err, err);
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, out);
}

// "-" as convert's output is standard output: the bytes the file would hold.
void TestCliPeerHabits::convertToStandardOutput_data() {
  QTest::addColumn<QString>("format");
  QTest::newRow("hex") << "hex";
  QTest::newRow("bin") << "bin";
}

void TestCliPeerHabits::convertToStandardOutput() {
  QFETCH(QString, format);
  const QString file = "out." + format;
  const Run toFile = Cli({"convert", "one.hex", file, "-c", "3", "--out-format", format});
  QCOMPARE(toFile.exitCode, 0);
  // Takes the image from standard input this time; one.hex holds the same bytes, so the outputs
  // must match. A status line on stdout would break the comparison too.
  const Run toStdout = Cli({"convert", "-", "-", "-c", "3", "--out-format", format}, OneByteHex);
  QCOMPARE(toStdout.err, QByteArray());
  QCOMPARE(toStdout.exitCode, 0);
  QCOMPARE(toStdout.out, cli_.Read(file));
  // Taken as a plain name, "-" would have left a file in the scratch directory.
  QVERIFY(!QFile::exists(cli_.Path("-")));
}

// -p and -c on a chip command, and a --port value naming a file in the
// working directory (a link to the simulated chip's pty): that path, not
// /dev/NAME.
void TestCliPeerHabits::shortOptionsAndAFileAsPort() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3"}));
  // QFile::link fails when the name is taken, and the link outlives this test, so another test
  // here needs a name other than "A".
  QVERIFY(QFile::link(sim.device(), cli_.Path("A")));
  const Run run = Cli({"erase", "-p", "A", "-c", "3"});
  QCOMPARE(run.err, QByteArray());
  QCOMPARE(run.out, QByteArray("Kasowanie...\nUkład skasowany.\n"));
  QCOMPARE(run.exitCode, 0);
  // Stopped before the report is read, so the count covers the whole run. One erase shows that the
  // command went through the link to this chip.
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("erases"), 1u);
}

// The same figures as sum's two lines, for a build script.
void TestCliPeerHabits::sumJsonMatchesSum_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("chip");
  // --chip takes a number or a name; the JSON gives the name either way, here W78E58B for 3.
  QTest::newRow("a file on chip 3") << QStringList{"one.hex", "--chip", "3"} << "W78E58B";
  QTest::newRow("the erased 128 KiB chip") << QStringList{"--chip", "W77E532"} << "W77E532";
}

void TestCliPeerHabits::sumJsonMatchesSum() {
  QFETCH(QStringList, args);
  QFETCH(QString, chip);
  const Run text = Cli(QStringList{"sum"} + args);
  const Run json = Cli(QStringList{"sum", "--json"} + args);
  QCOMPARE(json.exitCode, 0);
  QCOMPARE(json.err, QByteArray());
  // Exactly one line, closed by its newline, so a script can read it as one record.
  QVERIFY(json.out.endsWith("}\n") && json.out.count('\n') == 1);
  QJsonParseError error;
  const QJsonObject object = QJsonDocument::fromJson(json.out, &error).object();
  QCOMPARE(error.error, QJsonParseError::NoError);
  // QJsonObject returns its keys sorted, so this list is alphabetical whatever order the program
  // writes; an added key fails here.
  QCOMPARE(object.keys(), QStringList({"chip", "crc", "sum"}));
  QCOMPARE(object["chip"].toString(), chip);
  // Rebuilds sum's text from the JSON. Both figures must be strings, as toString() gives an empty
  // one for a JSON number, and leading zeros have to survive.
  QCOMPARE("Suma kontrolna: " + object["sum"].toString() + "\nCRC: " + object["crc"].toString() + "\n",
           QString::fromUtf8(text.out));
}

QTEST_GUILESS_MAIN(TestCliPeerHabits)
#include "tst_cli_peer_habits.moc"
