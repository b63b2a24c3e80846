// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What yelkisp-cli takes from its command line and its files before it acts:
// a damaged or empty file stops every command that loads it (unless
// --force), and "--" ends the options.
#include <QTest>

#include "cli_scratch.h"
#include "pty_peer.h"

namespace {

using Run = yelk::test::CliRun;

// One byte 0x01 at 0x0010.
const QByteArray OneByteHex = ":0100100001EE\r\n:00000001FF\r\n";
// The second record's checksum is one off.
const QByteArray DamagedHex = ":0100100001EE\r\n:0100200001DF\r\n:00000001FF\r\n";
// The window's message, then the line that is damaged and how.
const QByteArray ChecksumWarning = "Błąd sumy kontrolnej w pliku HEX !\n"
                                   "bad.hex:2: data record: checksum DF, the record needs DE\n";
const QByteArray ChecksumRefused = "the HEX file has checksum errors; nothing was done (--force to go on)";
const QByteArray NothingLoaded = "no byte of the file falls within the chip; nothing was done (--force to go on)";
const QByteArray KeptContent = "the old content of the target";

// Bytes of no text format, with no ':' that could start a record.
QByteArray Noise() {
  QByteArray bytes(3000, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = char(state >> 24);
    if (c == ':') c = ';';
  }
  return bytes;
}

}  // namespace

class TestCliInputRules : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void doubtfulFileStops_data();
  void doubtfulFileStops();
  void forceGoesOn_data();
  void forceGoesOn();
  void doubleDashEndsOptions_data();
  void doubleDashEndsOptions();

 private:
  Run Cli(const QStringList& args) { return cli_.Run(args); }
  QString Write(const QString& name, const QByteArray& content) { return cli_.Write(name, content); }
  QByteArray Read(const QString& name) { return cli_.Read(name); }
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
};

void TestCliInputRules::initTestCase() { QVERIFY(cli_.IsValid()); }

// Each command that loads a file, before its output or its chip: "kept.bin"
// stands for convert's target, the pty for the chip.
void TestCliInputRules::doubtfulFileStops_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArray>("reason");
  const QByteArray longFirstLine = ":10000000" + QByteArray(600, 'A') + "\r\n" + OneByteHex;
  // Base 0x20000, above the 64 KiB chip.
  const QByteArray aboveChip = ":020000040002F8\r\n" + OneByteHex;
  QTest::newRow("sum: checksum error") << "sum" << "bad.hex" << DamagedHex << ChecksumRefused;
  QTest::newRow("sum: empty HEX file") << "sum" << "empty.hex" << QByteArray() << NothingLoaded;
  QTest::newRow("sum: empty binary file") << "sum" << "empty.bin" << QByteArray() << NothingLoaded;
  QTest::newRow("sum: random bytes") << "sum" << "noise.hex" << Noise() << NothingLoaded;
  QTest::newRow("sum: 600-character first line") << "sum" << "long.hex" << longFirstLine << NothingLoaded;
  QTest::newRow("sum: type-04 base above the chip") << "sum" << "high.hex" << aboveChip << NothingLoaded;
  QTest::newRow("convert: checksum error") << "convert" << "bad.hex" << DamagedHex << ChecksumRefused;
  QTest::newRow("convert: empty file") << "convert" << "empty.hex" << QByteArray() << NothingLoaded;
  QTest::newRow("program: checksum error") << "program" << "bad.hex" << DamagedHex << ChecksumRefused;
  QTest::newRow("program: empty file") << "program" << "empty.hex" << QByteArray() << NothingLoaded;
  QTest::newRow("verify: checksum error") << "verify" << "bad.hex" << DamagedHex << ChecksumRefused;
  QTest::newRow("verify: random bytes") << "verify" << "noise.hex" << Noise() << NothingLoaded;
}

void TestCliInputRules::doubtfulFileStops() {
  QFETCH(QString, command);
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QByteArray, reason);
  Write(file, content);
  Write("kept.bin", KeptContent);
  PtyPeer chip;
  QVERIFY(chip.isOpen());
  QStringList args = {command, file, "--chip", "1"};
  if (command == "convert") args << "kept.bin";
  if (command == "program") args << "--erase" << "--verify";
  if (command == "program" || command == "verify") args << "--port" << chip.slavePath();

  const Run run = Cli(args);
  const QByteArray warning = reason == ChecksumRefused ? ChecksumWarning : QByteArray();
  QCOMPARE(run.err, warning + "yelkisp-cli: " + file.toUtf8() + ": " + reason + "\n");
  QCOMPARE(run.exitCode, 3);
  QCOMPARE(run.out, QByteArray());
  QCOMPARE(Read("kept.bin"), KeptContent);
  QCOMPARE(chip.received(), QByteArray());
}

// --force loads what there is, as the window does.
void TestCliInputRules::forceGoesOn_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("out");
  QTest::addColumn<QByteArray>("written");  // kept.bin afterwards
  QByteArray damagedImage(0x20000, '\xFF');  // a binary save holds the whole buffer
  damagedImage[0x10] = damagedImage[0x20] = 1;
  QTest::newRow("sum of an empty file: the erased image's sums")
      << QStringList{"sum", "empty.hex", "--force", "--chip", "3"} << QByteArray("Suma kontrolna: 8000\nCRC: 00FF\n")
      << KeptContent;
  QTest::newRow("convert of a damaged file: its bytes, damaged record too")
      << QStringList{"convert", "bad.hex", "kept.bin", "--chip", "3", "--force"} << QByteArray() << damagedImage;
}

void TestCliInputRules::forceGoesOn() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, out);
  QFETCH(QByteArray, written);
  Write("empty.hex", {});
  Write("bad.hex", DamagedHex);
  Write("kept.bin", KeptContent);
  const Run run = Cli(args);
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, out);
  QCOMPARE(Read("kept.bin"), written);
}

// Names that look like options are files after "--". Each file holds one byte 0x01 at 0x10 (sum 7F02 on chip 3).
void TestCliInputRules::doubleDashEndsOptions_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("sumLine");
  const QByteArray loaded = "Suma kontrolna: 7F02";
  QTest::newRow("a file named like an option") << QStringList{"sum", "--chip", "3", "--", "--from.hex"} << loaded;
  QTest::newRow("a file named --help") << QStringList{"sum", "--chip", "3", "--", "--help"} << loaded;
  QTest::newRow("a file named --") << QStringList{"sum", "--chip", "3", "--", "--"} << loaded;
  QTest::newRow("nothing after --: no file") << QStringList{"sum", "--chip", "3", "--"}
                                             << QByteArray("Suma kontrolna: 8000");
  // A lone "-" is standard input (tst_cli_peer_habits); a file of that name is "./-".
  QTest::newRow("a file named -") << QStringList{"sum", "./-", "--chip", "3"} << loaded;
}

void TestCliInputRules::doubleDashEndsOptions() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, sumLine);
  for (const char* name : {"--from.hex", "--help", "--", "-"}) Write(name, OneByteHex);
  const Run run = Cli(args);
  QCOMPARE(run.err, QByteArray());
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out.split('\n').first(), sumLine);
}

QTEST_GUILESS_MAIN(TestCliInputRules)
#include "tst_cli_input_rules.moc"
