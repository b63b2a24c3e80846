// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged HEX file as yelkisp-cli reports it: after the window's message,
// each damaged record by file and line with what is wrong, the first few of
// them, then the refusal.
#include <QTest>

#include "cli_scratch.h"

using Run = yelk::test::CliRun;

namespace {

// Compared byte for byte with stderr, so this file's encoding of the Polish letters has to match
// what the program prints.
const QByteArray Warning = "Błąd sumy kontrolnej w pliku HEX !\n";
const QByteArray Refused = ": the HEX file has checksum errors; nothing was done (--force to go on)\n";
// A sound record: 01+00+10+00+01 = 12 hex, and 100-12 = EE. Put before a damaged one, it moves the
// reported line number to 2.
const QByteArray Good = ":0100100001EE\r\n";

}  // namespace

class TestCliHexErrors : public QObject {
  Q_OBJECT
 private slots:
  // When this check fails, Qt Test runs none of the other tests.
  void initTestCase() { QVERIFY(cli_.IsValid()); }
  void damagedLinesNamed_data();
  void damagedLinesNamed();
  void standardInput();

 private:
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
};

void TestCliHexErrors::damagedLinesNamed_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArray>("lines");  // between the warning and the refusal
  QTest::newRow("checksum") << Good + ":0100200001DF\r\n"
                            << QByteArray("f.hex:2: data record: checksum DF, the record needs DE\n");
  // Columns count from 1 with the colon included: colon 1, length 2-3, address 4-7, type 8-9, so
  // the first data digit is column 10.
  QTest::newRow("a letter") << QByteArray(":01002000G1DE\n")
                            << QByteArray("f.hex:1: data record: 'G', not a hex digit, in column 10\n");
  // The literal is split after \x01 because a hex escape takes every hex digit that follows and
  // would swallow "1DE".
  QTest::newRow("a control byte") << Good +
                                         ":01002000\x01"
                                         "1DE\n"
                                  << QByteArray("f.hex:2: data record: byte 01, not a hex digit, in column 10\n");
  // Length 10 hex announces 16 data bytes: 1+2+4+2+32+2 = 43 characters, of which 15 are there.
  QTest::newRow("a short line") << QByteArray(":10004000010203\n")
                                << QByteArray(
                                       "f.hex:1: data record: the line has 15 characters, the record needs 43\n");
  QTest::newRow("an address record") << QByteArray(":020000040000FB\n")
                                     << QByteArray(
                                            "f.hex:1: extended linear address record: checksum FB, the record "
                                            "needs FA\n");
  QTest::newRow("an unknown type") << QByteArray(":0100200601D9\n")
                                   << QByteArray("f.hex:1: record of type 06: checksum D9, the record needs D8\n");
  QByteArray many, listed;
  for (int line = 1; line <= 8; ++line) {
    many += ":0100" + QByteArray::number(0x10 * line, 16).toUpper().rightJustified(2, '0') + "0001FF\n";
    if (line <= 5)
      listed += "f.hex:" + QByteArray::number(line) + ": data record: checksum FF, the record needs " +
                QByteArray::number(0x100 - 0x02 - 0x10 * line, 16).toUpper() + "\n";
  }
  QTest::newRow("the first five of eight") << many << listed + "f.hex: 3 more damaged records\n";
}

void TestCliHexErrors::damagedLinesNamed() {
  QFETCH(QByteArray, content);
  QFETCH(QByteArray, lines);
  cli_.Write("f.hex", content);
  const Run run = cli_.Run({"sum", "f.hex", "--chip", "1"});
  // The whole of stderr is compared, so an extra or reordered line fails too.
  QCOMPARE(run.err, Warning + lines + "yelkisp-cli: f.hex" + Refused);
  QCOMPARE(run.exitCode, 3);
  QCOMPARE(run.out, QByteArray());
}

// Standard input is named as it was given, "-".
void TestCliHexErrors::standardInput() {
  yelk::test::CliInput input;
  // With --force the same warning appears, but no refusal follows and the exit code is 0.
  input.stdinBytes = Good + Good + ":0100200001DF\r\n:00000001FF\r\n";
  const Run run = cli_.Run({"sum", "-", "--chip", "1", "--force"}, input);
  QCOMPARE(run.err, Warning + "-:3: data record: checksum DF, the record needs DE\n");
  QCOMPARE(run.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestCliHexErrors)
#include "tst_cli_hex_errors.moc"
