// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: what each line means when read, and what is written back.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "settings_file.h"
#include "shell/settings.h"
#include "test_files.h"

using namespace yelk;
using yelk::test::ReadAll;

// Feeds byte strings to ParseSettings and real files in a temporary directory to ReadSettings and
// WriteSettings, then checks the port, device and directory that come out. The parse and
// directoryPart slots run once for each row of their _data slot, while the others build their own
// files. The slots share no state, so they can run in any order. A value that can't be read falls
// back to port 0, device 1 and an empty directory.
class TestSettings : public QObject {
  Q_OBJECT
 private slots:
  void parse_data();
  void parse();
  void missingFile();
  void write();
  void longDirectoryWrittenWhole();
  void directoryPart_data();
  void directoryPart();
};

void TestSettings::parse_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("port");
  QTest::addColumn<int>("device");
  QTest::addColumn<QString>("dir");
  const QByteArray& head = yelk::test::SettingsHeaderLine;
  QTest::newRow("written form") << head + "2\r\n6\r\n/home/u/\r\n" << 2 << 6 << "/home/u/";
  QTest::newRow("LF only") << head.chopped(2) + "\n3\n4\n/d/\n" << 3 << 4 << "/d/";
  QTest::newRow("header only") << head << 0 << 1 << "";
  QTest::newRow("empty file") << QByteArray() << 0 << 1 << "";
  QTest::newRow("garbage numbers") << head + "abc\r\n7x\r\n\r\n" << 0 << 1 << "";
  QTest::newRow("out of range kept for caller") << head + "9\r\n7\r\n" << 9 << 7 << "";
  // The range is cut to 8 bits, not clamped: 257 - 256 = 1 and 262 - 256 = 6. In the next row -255
  // + 256 = 1 and -1 + 256 = 255.
  QTest::newRow("low 8 bits first") << head + "257\r\n262\r\n" << 1 << 6 << "";
  QTest::newRow("negative") << head + "-255\r\n-1\r\n" << 1 << 255 << "";
  QTest::newRow("leading blanks") << head + "  2\r\n 3\r\n" << 2 << 3 << "";
  QTest::newRow("trailing blank is not a number") << head + "2 \r\n3 \r\n" << 0 << 1 << "";
  // The low 8 bits of this number are 255, so port 0 shows that it is refused as a whole before
  // any cut.
  QTest::newRow("beyond 32 bits") << head + "99999999999\r\n1\r\n" << 0 << 1 << "";
  // The literal is split because \x takes every hex digit that follows, and would swallow the 6.
  QTest::newRow("0x1A ends the text") << head + "2\r\n\x1A" "6\r\n" << 2 << 1 << "";
  QTest::newRow("no final line end") << head + "1\r\n5\r\n/x/" << 1 << 5 << "/x/";
  // A line over 99 characters is cut to 99 and every later line reads empty.
  QTest::newRow("120-char line 2") << head + "1" + QByteArray(119, '0') + "\r\n6\r\n/d/\r\n" << 0 << 1 << "";
  // 98 blanks and the digit make exactly 99 characters, the longest line that leaves the later
  // ones readable.
  QTest::newRow("99-char line 2 is whole") << head + QByteArray(98, ' ') + "3\r\n6\r\n" << 3 << 6 << "";
  QTest::newRow("long header") << QByteArray(150, 'x') + "\r\n3\r\n5\r\n" << 0 << 1 << "";
}

void TestSettings::parse() {
  QFETCH(QByteArray, content);
  QFETCH(int, port);
  QFETCH(int, device);
  QFETCH(QString, dir);
  Settings s = ParseSettings(std::string_view(content.constData(), std::size_t(content.size())));
  QCOMPARE(int(s.PortNum), port);
  QCOMPARE(int(s.DeviceIndex), device);
  QVERIFY(s.InitialDir.has_value());
  QCOMPARE(QString::fromStdString(*s.InitialDir), dir);
}

// Unlike an empty file, which gives device 1 and an empty directory, a file that can't be opened
// leaves device 0 and no directory at all.
void TestSettings::missingFile() {
  QTemporaryDir dir;
  SettingsRead read = ReadSettings((dir.path() + "/YelkISP.cfg").toStdString());
  QVERIFY(!read.opened);
  QCOMPARE(int(read.settings.PortNum), 0);
  QCOMPARE(int(read.settings.DeviceIndex), 0);
  QVERIFY(!read.settings.InitialDir.has_value());
}

void TestSettings::write() {
  QTemporaryDir dir;
  const QString path = dir.path() + "/YelkISP.cfg";
  QVERIFY(WriteSettings(path.toStdString(), {0, 1, {}}, ""));
  QCOMPARE(ReadAll(path), yelk::test::SettingsHeaderLine + "0\r\n1\r\n\r\n");
  // The last argument is a file's path, of which only the directory is stored. This second write
  // must replace the first one's text, not add to it.
  QVERIFY(WriteSettings(path.toStdString(), {2, 6, {}}, "/home/u/Dane/prog.hex"));
  QCOMPARE(ReadAll(path), yelk::test::SettingsHeaderLine + "2\r\n6\r\n/home/u/Dane/\r\n");
  SettingsRead back = ReadSettings(path.toStdString());
  QVERIFY(back.opened);
  QCOMPARE(int(back.settings.PortNum), 2);
  QCOMPARE(QString::fromStdString(*back.settings.InitialDir), QString("/home/u/Dane/"));
  // A missing parent directory is not created; the write reports failure.
  QVERIFY(!WriteSettings((dir.path() + "/no/such/dir/YelkISP.cfg").toStdString(), {}, ""));
}

void TestSettings::longDirectoryWrittenWhole() {
  QTemporaryDir dir;
  const QString path = dir.path() + "/YelkISP.cfg";
  // 152 characters with both slashes, so the 99-character limit on the number lines must not apply
  // here.
  const std::string longDir = "/" + std::string(150, 'd') + "/";
  QVERIFY(WriteSettings(path.toStdString(), {1, 1, {}}, longDir + "f.hex"));
  QVERIFY(ReadAll(path).contains(QByteArray::fromStdString(longDir) + "\r\n"));
  // ... and reads back whole, so the open dialog starts where the user left.
  SettingsRead back = ReadSettings(path.toStdString());
  QCOMPARE(QString::fromStdString(back.settings.InitialDir.value_or("")), QString::fromStdString(longDir));
}

// The separator stays on the result, so a file in the root gives "/" and only a bare name gives
// nothing.
void TestSettings::directoryPart_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("dir");
  QTest::newRow("path") << "/home/u/prog.hex" << "/home/u/";
  QTest::newRow("root") << "/prog.hex" << "/";
  QTest::newRow("no separator") << "prog.hex" << "";
  QTest::newRow("empty") << "" << "";
}

void TestSettings::directoryPart() {
  QFETCH(QString, file);
  QFETCH(QString, dir);
  QCOMPARE(QString::fromStdString(DirectoryPart(file.toStdString())), dir);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
