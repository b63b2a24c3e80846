// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The judgement every hex text field passes on its text.
#include <QTest>

#include "common/hex_field.h"

using namespace yelk;

// Runs CheckHexField over a table of texts and limits and compares the verdict, and the value too
// where the text is accepted. Registering the verdict as a metatype lets it travel in a test
// column from check_data() to check().
Q_DECLARE_METATYPE(HexFieldVerdict)

class TestHexField : public QObject {
  Q_OBJECT
 private slots:
  void check_data();
  void check();
};

// Rows that are not accepted carry 0 as a filler value, which is not compared.
void TestHexField::check_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<uint>("limit");
  QTest::addColumn<HexFieldVerdict>("verdict");
  QTest::addColumn<uint>("value");
  const uint none = NoHexLimit;
  const auto ok = HexFieldVerdict::Accepted;
  const auto bad = HexFieldVerdict::BadCharacter;
  const auto range = HexFieldVerdict::OutOfRange;
  QTest::newRow("empty passes without a value") << QByteArray() << 0u << HexFieldVerdict::Empty << 0u;
  QTest::newRow("leading zeros count for nothing") << QByteArray("0001F") << none << ok << 0x1Fu;
  QTest::newRow("same value without zeros") << QByteArray("1F") << none << ok << 0x1Fu;
  QTest::newRow("lower case digits") << QByteArray("abcdef") << none << ok << 0xABCDEFu;
  // The leading zero does not count, but 123456789 still needs 33 bits.
  QTest::newRow("ten digits beyond 32 bits") << QByteArray("0123456789") << none << range << 0u;
  QTest::newRow("letter G") << QByteArray("G") << none << bad << 0u;
  QTest::newRow("1X rejected as a whole") << QByteArray("1X") << none << bad << 0u;
  QTest::newRow("0x prefix") << QByteArray("0x1F") << none << bad << 0u;
  QTest::newRow("leading blank") << QByteArray(" 1F") << none << bad << 0u;
  QTest::newRow("sign") << QByteArray("-1") << none << bad << 0u;
  QTest::newRow("non-ASCII letter") << QByteArray("\xC4\x85") << none << bad << 0u;
  // FFFFF already exceeds the limit before the G is reached, so the check has to look at the
  // remaining characters before it settles on a range verdict.
  QTest::newRow("bad character wins over range") << QByteArray("FFFFFG") << 0xFFFFu << bad << 0u;
  QTest::newRow("at the limit") << QByteArray("0FFFF") << 0xFFFFu << ok << 0xFFFFu;
  QTest::newRow("one above the limit") << QByteArray("10000") << 0xFFFFu << range << 0u;
  QTest::newRow("1FFFF on a 64 KiB chip") << QByteArray("1FFFF") << 0xFFFFu << range << 0u;
  QTest::newRow("zero with limit zero") << QByteArray("00000") << 0u << ok << 0u;
  QTest::newRow("largest 32-bit value") << QByteArray("FFFFFFFF") << none << ok << 0xFFFFFFFFu;
  QTest::newRow("beyond 32 bits") << QByteArray("100000000") << none << range << 0u;
  // Thirteen digits with the value 1: length alone must not decide the range.
  QTest::newRow("long leading zeros") << QByteArray("0000000000001") << none << ok << 1u;
}

void TestHexField::check() {
  QFETCH(QByteArray, text);
  QFETCH(uint, limit);
  QFETCH(HexFieldVerdict, verdict);
  QFETCH(uint, value);
  // The view takes its length from the array and borrows its bytes, so text has to outlive the
  // call.
  const HexFieldCheck result = CheckHexField(std::string_view(text.constData(), std::size_t(text.size())), limit);
  QCOMPARE(result.verdict, verdict);
  if (verdict == HexFieldVerdict::Accepted) QCOMPARE(result.value, value);
}

// No application object is created, as the check needs neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestHexField)
#include "tst_hex_field.moc"
