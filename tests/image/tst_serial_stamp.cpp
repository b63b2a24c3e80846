// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Serial numbers stamped into an image: every format, the field's bounds
// against each chip size and the number's against the field's width.
#include <QTest>

#include "image/serial_stamp.h"

using namespace yelk;

// Drives serial stamping in its two steps: ParseSerialField turns text into an address, width and
// format, and StampSerial writes a number into that field of a MemoryImage or refuses. Parsing
// checks the text alone, while the chip's size and the number's size are checked when stamping, so
// a field can parse and still be refused. Qt Test carries the optional field between the data slot
// and the test slot inside a QVariant, which is why the type is declared to the meta-type system
// first.
Q_DECLARE_METATYPE(std::optional<SerialField>)

class TestSerialStamp : public QObject {
  Q_OBJECT
 private slots:
  void parse_data();
  void parse();
  void stamp_data();
  void stamp();
};

// The address is hexadecimal with or without 0x, the width is decimal from 1 to 8, and the format
// name is case-sensitive. An empty optional marks text that must be rejected.
void TestSerialStamp::parse_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<std::optional<SerialField>>("field");
  using F = SerialFormat;
  QTest::newRow("be") << "7FF0:4:be" << std::optional(SerialField{0x7FF0, 4, F::BigEndian});
  QTest::newRow("le, 0x, lower case hex") << "0xfff8:2:le" << std::optional(SerialField{0xFFF8, 2, F::LittleEndian});
  QTest::newRow("dec, widest") << "0:8:dec" << std::optional(SerialField{0, 8, F::Decimal});
  QTest::newRow("width 0") << "100:0:be" << std::optional<SerialField>();
  QTest::newRow("width 9") << "100:9:le" << std::optional<SerialField>();
  QTest::newRow("unknown format") << "100:2:BE" << std::optional<SerialField>();
  QTest::newRow("address not hex") << "10G:2:be" << std::optional<SerialField>();
  // 0x100000000 needs 33 bits. It must be rejected, since cutting it to 32 bits would give the
  // valid address 0.
  QTest::newRow("address above 32 bits") << "100000000:2:be" << std::optional<SerialField>();
  QTest::newRow("width in hex") << "100:0x2:be" << std::optional<SerialField>();
  QTest::newRow("empty address") << ":2:be" << std::optional<SerialField>();
  QTest::newRow("two parts") << "100:2" << std::optional<SerialField>();
  QTest::newRow("four parts") << "100:2:be:x" << std::optional<SerialField>();
}

void TestSerialStamp::parse() {
  QFETCH(QString, text);
  QFETCH(std::optional<SerialField>, field);
  const std::optional<SerialField> parsed = ParseSerialField(text.toStdString());
  QCOMPARE(parsed.has_value(), field.has_value());
  // Both optionals are known to be empty here, and reading through them would be undefined.
  if (!field) return;
  QCOMPARE(parsed->address, field->address);
  QCOMPARE(parsed->width, field->width);
  QCOMPARE(int(parsed->format), int(field->format));
}

// A binary field of n bytes holds up to 256^n - 1 and a decimal one up to 10^n - 1, so most widths
// come as a pair: the largest number that fits and the next one, refused.
void TestSerialStamp::stamp_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("chip");
  QTest::addColumn<quint64>("number");
  QTest::addColumn<QByteArray>("bytes");  // the field afterwards; empty: refused
  QTest::newRow("be 4") << "100:4:be" << 1 << quint64(0x12345678) << QByteArray("\x12\x34\x56\x78");
  QTest::newRow("le 4") << "100:4:le" << 1 << quint64(0x12345678) << QByteArray("\x78\x56\x34\x12");
  QTest::newRow("dec 6 zero-padded") << "100:6:dec" << 1 << quint64(4711) << QByteArray("004711");
  QTest::newRow("be 1 largest") << "100:1:be" << 1 << quint64(255) << QByteArray("\xFF");
  QTest::newRow("be 1 too large") << "100:1:be" << 1 << quint64(256) << QByteArray();
  QTest::newRow("le 3 largest") << "100:3:le" << 1 << quint64(0xFFFFFF) << QByteArray("\xFF\xFF\xFF");
  QTest::newRow("le 3 too large") << "100:3:le" << 1 << quint64(0x1000000) << QByteArray();
  // Width 8 has no number that is too large. It is the edge case for a limit check, because
  // shifting a 64-bit value by 64 bits is undefined.
  QTest::newRow("be 8 the largest 64-bit number") << "100:8:be" << 1 << quint64(UINT64_MAX)
                                                  << QByteArray(8, '\xFF');
  QTest::newRow("le 8") << "100:8:le" << 1 << quint64(0x0102030405060708) << QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01");
  QTest::newRow("dec 3 largest") << "100:3:dec" << 1 << quint64(999) << QByteArray("999");
  QTest::newRow("dec 3 too large") << "100:3:dec" << 1 << quint64(1000) << QByteArray();
  QTest::newRow("dec 8 largest") << "100:8:dec" << 1 << quint64(99999999) << QByteArray("99999999");
  QTest::newRow("dec 1 zero") << "100:1:dec" << 1 << quint64(0) << QByteArray("0");
  // The field's last byte on the chip's last address, and one past it.
  QTest::newRow("32 KiB chip, last bytes") << "7FFE:2:be" << 3 << quint64(0xABCD) << QByteArray("\xAB\xCD");
  QTest::newRow("32 KiB chip, one past") << "7FFF:2:be" << 3 << quint64(1) << QByteArray();
  // Five bytes from 0xFFFC end at 0x10000, one past this chip's 0xFFFF. The next row stamps the
  // same field on the larger chip, where it fits across the 64K boundary.
  QTest::newRow("64 KiB chip, one past") << "FFFC:5:dec" << 1 << quint64(1) << QByteArray();
  QTest::newRow("64 KiB field on a 128 KiB chip") << "FFFC:5:dec" << 6 << quint64(12) << QByteArray("00012");
  QTest::newRow("128 KiB chip, last byte") << "1FFFF:1:le" << 6 << quint64(7) << QByteArray("\x07");
  QTest::newRow("128 KiB chip, one past") << "20000:1:le" << 6 << quint64(7) << QByteArray();
  // The last byte would be at 0xFFFFFFFF + 1, which is 0 in 32 bits, so an end address computed
  // that way would seem to be inside the chip.
  QTest::newRow("address that would wrap to 0") << "FFFFFFFF:2:be" << 6 << quint64(1) << QByteArray();
}

// Only the field changes; a refused stamp changes nothing.
void TestSerialStamp::stamp() {
  QFETCH(QString, field);
  QFETCH(int, chip);
  QFETCH(quint64, number);
  QFETCH(QByteArray, bytes);
  const std::optional<SerialField> parsed = ParseSerialField(field.toStdString());
  QVERIFY(parsed);
  MemoryImage image;
  image.SelectDevice(chip);
  // Since 7 is odd, the pattern runs through all 256 values before repeating, and neighbours
  // differ. It fills the buffer beyond the selected chip too, so a stray write there shows up.
  for (std::size_t i = 0; i < ImageSize; ++i) image.Buffer[i] = std::uint8_t(i * 7 + 3);
  const MemoryImage before = image;
  QCOMPARE(StampSerial(*parsed, number, image), !bytes.isEmpty());
  QByteArray expected(reinterpret_cast<const char*>(before.Buffer.data()), ImageSize);
  // The replacement is as long as the field, so the array keeps its size and the bytes after the
  // field stay in place for the comparison.
  if (!bytes.isEmpty()) expected.replace(qsizetype(parsed->address), bytes.size(), bytes);
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(image.Buffer.data()), ImageSize), expected);
}

QTEST_APPLESS_MAIN(TestSerialStamp)
#include "tst_serial_stamp.moc"
