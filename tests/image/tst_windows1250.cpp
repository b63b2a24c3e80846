// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed Windows-1250 table the grid and the character fields use, checked
// byte by byte against Qt's own (ICU) decoder, and the way back from a typed
// character to its byte.
#include <QStringDecoder>
#include <QTest>

#include "image/windows1250.h"

using namespace yelk;

class TestWindows1250 : public QObject {
  Q_OBJECT
 private slots:
  void everyByteAsTheCodecReadsIt_data();
  void everyByteAsTheCodecReadsIt();
  void typedCharacter_data();
  void typedCharacter();
  void zeroShowsAsDot();
};

void TestWindows1250::everyByteAsTheCodecReadsIt_data() {
  QTest::addColumn<int>("byte");
  for (int b = 0; b < 256; ++b) QTest::addRow("byte %02X", b) << b;
}

void TestWindows1250::everyByteAsTheCodecReadsIt() {
  QFETCH(int, byte);
  QStringDecoder decoder("windows-1250");
  QVERIFY2(decoder.isValid(), "Qt has no Windows-1250 decoder to compare with");
  const char raw = char(byte);
  const QString expected = decoder.decode(QByteArrayView(&raw, 1));
  QCOMPARE(expected.size(), 1);
  QCOMPARE(Windows1250Char(std::uint8_t(byte)), expected[0]);
  // The character fields turn the same character back into the same byte.
  QCOMPARE(Windows1250Byte(expected[0]), std::optional<std::uint8_t>(std::uint8_t(byte)));
}

void TestWindows1250::typedCharacter_data() {
  QTest::addColumn<QString>("character");
  QTest::addColumn<int>("byte");  // -1: no byte stands for it
  QTest::newRow("A") << QStringLiteral("A") << 0x41;
  QTest::newRow("euro sign") << QString(QChar(0x20AC)) << 0x80;
  QTest::newRow("a with ogonek") << QStringLiteral("ą") << 0xB9;
  QTest::newRow("Z with dot above") << QStringLiteral("Ż") << 0xAF;
  QTest::newRow("dot above") << QString(QChar(0x02D9)) << 0xFF;
  QTest::newRow("Cyrillic zhe") << QStringLiteral("ж") << -1;
  QTest::newRow("Latin-1 only: e with grave") << QStringLiteral("è") << -1;
  QTest::newRow("replacement character") << QString(QChar(QChar::ReplacementCharacter)) << -1;
}

void TestWindows1250::typedCharacter() {
  QFETCH(QString, character);
  QFETCH(int, byte);
  const std::optional<std::uint8_t> expected =
      byte < 0 ? std::nullopt : std::optional<std::uint8_t>(std::uint8_t(byte));
  QCOMPARE(Windows1250Byte(character[0]), expected);
}

void TestWindows1250::zeroShowsAsDot() {
  QCOMPARE(ByteAsChar(0x00), QStringLiteral("."));
  QCOMPARE(ByteAsChar(0x2E), QStringLiteral("."));
  QCOMPARE(ByteAsChar(0xA5), QStringLiteral("Ą"));
}

QTEST_APPLESS_MAIN(TestWindows1250)
#include "tst_windows1250.moc"
