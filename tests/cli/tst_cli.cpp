// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli as a script sees it: output, files written and exit status.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <utility>

#include "cli_scratch.h"

using Run = yelk::test::CliRun;

class TestCli : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void erasedSums_data();
  void erasedSums();
  void sumOfFile_data();
  void sumOfFile();
  void convertRoundTrip();
  void failures_data();
  void failures();
  void checksumErrorStillLoads();
  void sumsToAFullDisk();
  void fileErrors_data();
  void fileErrors();
  void saveWithoutTemporaryFileIsRefused();
  void versionLine();

 private:
  Run Cli(const QStringList& args, const QString& outputFile = {}) {
    yelk::test::CliInput input;
    input.outputFile = outputFile;
    return cli_.Run(args, input);
  }
  QString Write(const QString& name, const QByteArray& content) { return cli_.Write(name, content); }
  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
};

void TestCli::initTestCase() { QVERIFY(cli_.IsValid()); }

void TestCli::erasedSums_data() {
  QTest::addColumn<QString>("chip");
  QTest::addColumn<QByteArray>("out");
  QTest::newRow("default chip 1") << QString() << QByteArray("Suma kontrolna: 0000\nCRC: FFFF\n");
  QTest::newRow("chip 3") << "3" << QByteArray("Suma kontrolna: 8000\nCRC: 00FF\n");
  QTest::newRow("chip 6 by name") << "w77e532" << QByteArray("Suma kontrolna: 0000\nCRC: E2F0\n");
}

void TestCli::erasedSums() {
  QFETCH(QString, chip);
  QFETCH(QByteArray, out);
  const Run run = Cli(chip.isEmpty() ? QStringList{"sum"} : QStringList{"sum", "--chip", chip});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, out);
}

// One byte 0x01 at 0x0010 on an erased 32 KiB chip: the sum drops by 0xFE and
// the CRC moves. Options that place the byte elsewhere keep the sum.
void TestCli::sumOfFile_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("sumLine");
  const QByteArray dropped = "Suma kontrolna: 7F02";
  QTest::newRow("HEX file") << QStringList{"sum", "one.hex", "--chip", "3"} << dropped;
  QTest::newRow("binary by extension") << QStringList{"sum", "one.bin", "--chip", "3"} << dropped;
  QTest::newRow("--format bin on any name") << QStringList{"sum", "one.dat", "--format", "bin", "--chip", "3"} << dropped;
  QTest::newRow("range without the byte") << QStringList{"sum", "one.hex", "--chip", "3", "--to", "F"}
                                          << QByteArray("Suma kontrolna: 8000");
}

void TestCli::sumOfFile() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, sumLine);
  Write("one.hex", ":0100100001EE\r\n:00000001FF");
  QByteArray binary(0x11, '\xFF');
  binary[0x10] = 1;
  Write("one.bin", binary);
  Write("one.dat", binary);
  const Run run = Cli(args);
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out.split('\n').first(), sumLine);
  QCOMPARE(run.err, QByteArray());
}

void TestCli::convertRoundTrip() {
  QByteArray image(0x20000, '\xFF');
  for (int a = 0; a < image.size(); a += 3) image[a] = char(a * 7 + (a >> 9));
  Write("in.bin", image);
  QCOMPARE(Cli({"convert", "in.bin", "mid.hex", "--chip", "6"}).exitCode, 0);
  QCOMPARE(Cli({"convert", "mid.hex", "back.img", "--chip", "6", "--out-format", "bin"}).exitCode, 0);
  QCOMPARE(Cli({"convert", "back.img", "again.hex", "--format", "bin", "--chip", "6"}).exitCode, 0);
  QFile back(cli_.Path("back.img")), mid(cli_.Path("mid.hex")), again(cli_.Path("again.hex"));
  QVERIFY(back.open(QIODevice::ReadOnly) && mid.open(QIODevice::ReadOnly) && again.open(QIODevice::ReadOnly));
  QCOMPARE(back.readAll(), image);
  QCOMPARE(again.readAll(), mid.readAll());
}

void TestCli::failures_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QByteArray>("message");  // part of stderr
  QTest::newRow("no command") << QStringList{} << 2 << QByteArray("Usage:");
  QTest::newRow("unknown command") << QStringList{"flash"} << 2 << QByteArray("unknown command");
  QTest::newRow("unknown option") << QStringList{"sum", "--fast"} << 2 << QByteArray("unknown option");
  QTest::newRow("convert needs two files") << QStringList{"convert", "in.bin"} << 2 << QByteArray("arguments");
  QTest::newRow("bad chip") << QStringList{"sum", "--chip", "7"} << 2 << QByteArray("chip");
  QTest::newRow("bad address") << QStringList{"sum", "in.bin", "--from", "12G"} << 2 << QByteArray("address");
  QTest::newRow("stop beyond the data") << QStringList{"sum", "in.bin", "--to", "100"} << 2 << QByteArray("--to");
  QTest::newRow("start above stop") << QStringList{"sum", "in.bin", "--from", "20", "--to", "10"} << 2
                                    << QByteArray("--from");
  QTest::newRow("offset beyond the data") << QStringList{"sum", "in.bin", "--offset", "100"} << 2
                                          << QByteArray("--offset");
  QTest::newRow("bank 1 on chip 1") << QStringList{"sum", "in.bin", "--bank", "1"} << 2 << QByteArray("--bank");
  QTest::newRow("missing HEX file") << QStringList{"sum", "missing.hex"} << 3 << QByteArray("Can't open file");
  QTest::newRow("missing binary file") << QStringList{"sum", "missing.bin"} << 3
                                       << QByteArray("Nie mogę otworzyć pliku.");
  QTest::newRow("save to a full disk") << QStringList{"convert", "in.bin", "/dev/full"} << 3
                                       << QByteArray("Błąd zapisu pliku.");
  QTest::newRow("save into a missing directory") << QStringList{"convert", "in.bin", "no/dir/out.hex"} << 3
                                                 << QByteArray("Nie mogę otworzyć pliku.");
}

void TestCli::failures() {
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QByteArray, message);
  Write("in.bin", QByteArray(0x100, '\x11'));
  const Run run = Cli(args);
  QCOMPARE(run.exitCode, exitCode);
  QVERIFY2(run.err.contains(message), run.err.constData());
  QCOMPARE(run.out, QByteArray());
}

// With --force, as in the GUI, the checksum message is shown and the data
// still loads; the damaged lines are named.
void TestCli::checksumErrorStillLoads() {
  Write("bad.hex", ":0100100001EF\r\n:0100200001DF\r\n:00000001FF\r\n");
  const Run run = Cli({"sum", "bad.hex", "--chip", "3", "--force"});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.err, QByteArray("Błąd sumy kontrolnej w pliku HEX !\n"
                               "bad.hex:1: data record: checksum EF, the record needs EE\n"
                               "bad.hex:2: data record: checksum DF, the record needs DE\n"));
  QCOMPARE(run.out.split('\n').first(), QByteArray("Suma kontrolna: 7E04"));
}

// "sum > sums.txt" on a full disk must not pass for a success.
void TestCli::sumsToAFullDisk() {
  const Run run = Cli({"sum"}, "/dev/full");
  QCOMPARE(run.exitCode, 3);
  QVERIFY2(run.err.contains("Błąd zapisu pliku."), run.err.constData());
}

// A file that cannot be read or written is a file error (exit 3), and nothing
// else is printed. The message is the GUI's text, then the file and the
// system's reason. /proc/self/mem fails its first read with EIO.
void TestCli::fileErrors_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("message");  // all of stderr but its line end
  const QByteArray cantOpen = "Nie mogę otworzyć pliku.", readError = "Błąd odczytu pliku. Plik nie został wczytany.";
  QTest::newRow("missing HEX file") << QStringList{"sum", "missing.hex"}
                                    << QByteArray("Can't open file (missing.hex: No such file or directory)");
  QTest::newRow("missing binary file") << QStringList{"sum", "missing.bin"}
                                       << cantOpen + " (missing.bin: No such file or directory)";
  QTest::newRow("a directory") << QStringList{"sum", "/", "--format", "bin"} << cantOpen + " (/: Is a directory)";
  QTest::newRow("read error, HEX") << QStringList{"sum", "/proc/self/mem"}
                                   << readError + " (/proc/self/mem: Input/output error)";
  QTest::newRow("read error, binary") << QStringList{"sum", "/proc/self/mem", "--format", "bin"}
                                      << readError + " (/proc/self/mem: Input/output error)";
  QTest::newRow("save to a full disk")
      << QStringList{"convert", "in.bin", "/dev/full"}
      << QByteArray("Błąd zapisu pliku. Plik nie został zapisany. (/dev/full: No space left on device)");
  QTest::newRow("save into a missing directory") << QStringList{"convert", "in.bin", "no/dir/out.hex"}
                                                 << cantOpen + " (no/dir/out.hex: No such file or directory)";
}

void TestCli::fileErrors() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, message);
  Write("in.bin", QByteArray(0x100, '\x11'));
  const Run run = Cli(args + QStringList{"--chip", "1"});  // no note of the chip taken
  QCOMPARE(run.exitCode, 3);
  QCOMPARE(run.err, message + "\n");
  QCOMPARE(run.out, QByteArray());
}

// A file in a directory where the user may not make files could only be
// overwritten in place, where a failing write would destroy it: the save is
// refused with its reason and the file stays. Root may write anywhere, so the
// tool then runs as the unprivileged user "nobody".
void TestCli::saveWithoutTemporaryFileIsRefused() {
  QTemporaryDir dir;
  const QString in = dir.filePath("in.bin"), out = dir.filePath("keep.bin");
  for (const auto& [path, content] : {std::pair{in, QByteArray(0x100, '\x11')}, {out, QByteArray("keep")}}) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    QVERIFY(file.setPermissions(QFileDevice::Permissions(0x6666)));
  }
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x5555)));
  QProcess process;
  if (::geteuid() == 0)
    process.setChildProcessModifier([] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
    });
  process.start(YELKISP_CLI_PATH, {"convert", in, out, "--chip", "1"});
  const bool finished = process.waitForFinished(30000);
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  if (process.error() == QProcess::FailedToStart || process.exitCode() == 125)
    QSKIP("the tool cannot be run as an unprivileged user here");
  QVERIFY(finished);
  QCOMPARE(process.exitCode(), 3);
  const QByteArray err = process.readAllStandardError();
  QCOMPARE(err, "Nie można utworzyć pliku tymczasowego obok pliku. Plik nie został zapisany. (" + out.toUtf8() +
                    ": Permission denied)\n");
  QFile kept(out);
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), QByteArray("keep"));
}

// The line help2man reads for the man pages' version: the project's version,
// on stdout alone, with status 0.
void TestCli::versionLine() {
  const Run run = Cli({"--version"});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, QByteArray("yelkisp-cli " YELKISP_VERSION "\n"));
  QCOMPARE(run.err, QByteArray());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
