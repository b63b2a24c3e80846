// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The memory image, the chip table, Crc16 and the image sums.
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "image/crc16.h"
#include "image/image_sums.h"
#include "image/memory_image.h"

using namespace yelk;

// Checks the chip table, the CRC and the sums of a MemoryImage against known values. The slots
// whose names end in _data fill rows that Qt Test feeds, one at a time, to the slot of the same
// name without the suffix. The image tests follow the order a caller needs: SelectDevice sets the
// range, the bytes are written, and ComputeImageSums reads only that range. Each such test builds
// its own MemoryImage, so no state passes between rows.
class TestImage : public QObject {
  Q_OBJECT
 private slots:
  void crc16_data();
  void crc16();
  void crc16Table();
  void imageCrcIsCrc16();
  void erasedSums_data();
  void erasedSums();
  void selectDeviceFallsBackToRowOne_data();
  void selectDeviceFallsBackToRowOne();
  void chipChangeKeepsUpperBytesOutOfSums();
  void numberTexts();
};

// The span only borrows the text, which must outlive it. strlen stops at the first zero byte, so
// data with embedded zeros can't come through here.
static std::span<const std::uint8_t> Bytes(const char* text) {
  return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

void TestImage::crc16_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("crc");
  QTest::newRow("digits 1-9") << QByteArray("123456789") << 0 << 0xBEEF;
  QTest::newRow("abc") << QByteArray("abc") << 0 << 0x1EE4;
  // From a zero start the first two bytes only shift into the register, so 0x5A comes out
  // unchanged. A third byte brings in the table: for "abc", 0x6263 ^ Crc16Table[0x61] (0x7C87) =
  // 0x1EE4.
  QTest::newRow("single byte is itself") << QByteArray("\x5A") << 0 << 0x5A;
  QTest::newRow("empty gives start") << QByteArray() << 0x1234 << 0x1234;
  // Crc16(M) equals CRC-16/XMODEM of M + two zero bytes (XMODEM("123456789") = 0x31C3).
  QTest::newRow("digits + 00 00 is xmodem") << QByteArray("123456789\0\0", 11) << 0 << 0x31C3;
}

void TestImage::crc16() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, start);
  QFETCH(int, crc);
  std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size()));
  QCOMPARE(int(Crc16(data, static_cast<std::uint16_t>(start))), crc);
}

void TestImage::crc16Table() {
  // Entry 1 is the polynomial itself, 0x1021. Both assertions need the table and Crc16 to stay
  // constexpr, so a wrong table stops the build.
  static_assert(Crc16Table[1] == 0x1021 && Crc16Table[255] == 0x1EF0);
  static_assert(Crc16(std::span<const std::uint8_t>()) == 0);
  QCOMPARE(int(Crc16(Bytes("123456789"))), 0xBEEF);
}

// The fast image CRC against the byte-at-a-time one: every length up to a
// few slices (the tail and the two last bytes take their own paths) and the
// largest chip, over bytes that differ.
void TestImage::imageCrcIsCrc16() {
  std::vector<std::uint8_t> bytes(ImageSize);
  std::uint32_t x = 12345;
  // Unsigned arithmetic wraps by definition, so the sequence is the same on each platform. The
  // shift takes bits 16 to 23 because the low bits of such a generator repeat after short periods.
  for (auto& b : bytes) b = std::uint8_t((x = x * 1103515245u + 12345u) >> 16);
  for (std::size_t n : {std::size_t(0x8000), std::size_t(0x10000), std::size_t(ImageSize)})
    QCOMPARE(ImageCrc16(std::span(bytes).first(n)), Crc16(std::span(bytes).first(n)));
  // Offset 7 moves the start off the vector's own alignment, and length 0 checks that both
  // functions agree on an empty span.
  for (std::size_t n = 0; n <= 40; ++n)
    QCOMPARE(ImageCrc16(std::span(bytes).subspan(7, n)), Crc16(std::span(bytes).subspan(7, n)));
}

// The sum text shows the low 16 bits: 0x8000 bytes of 0xFF add up to 0x7F8000, shown as 8000,
// while 64K gives 0xFF0000 and 128K gives 0x1FE0000, both shown as 0000. Only the CRC tells those
// two sizes apart.
void TestImage::erasedSums_data() {
  QTest::addColumn<int>("device");
  QTest::addColumn<QString>("sum");
  QTest::addColumn<QString>("crc");
  QTest::newRow("W78E516B 64K") << 1 << "Suma kontrolna: 0000" << "CRC: FFFF";
  QTest::newRow("W78LE516 64K") << 2 << "Suma kontrolna: 0000" << "CRC: FFFF";
  QTest::newRow("W78E58B 32K") << 3 << "Suma kontrolna: 8000" << "CRC: 00FF";
  QTest::newRow("W78LE58 32K") << 4 << "Suma kontrolna: 8000" << "CRC: 00FF";
  QTest::newRow("W78E858 32K") << 5 << "Suma kontrolna: 8000" << "CRC: 00FF";
  QTest::newRow("W77E532 128K") << 6 << "Suma kontrolna: 0000" << "CRC: E2F0";
}

void TestImage::erasedSums() {
  QFETCH(int, device);
  QFETCH(QString, sum);
  QFETCH(QString, crc);
  MemoryImage image;
  image.SelectDevice(device);
  image.Erase();
  ImageSums sums = ComputeImageSums(image);
  QCOMPARE(QString::fromStdString(SumText(sums)), sum);
  QCOMPARE(QString::fromStdString(CrcText(sums)), crc);
}

// Indexes 0 and 7 lie just outside the table's rows 1 to 6 and must select row 1.
void TestImage::selectDeviceFallsBackToRowOne_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("device");
  QTest::addColumn<uint>("lastAddress");
  QTest::addColumn<QString>("status");
  QTest::newRow("0") << 0 << 1 << 0xFFFFu << "Układ: W78E516B";
  QTest::newRow("7") << 7 << 1 << 0xFFFFu << "Układ: W78E516B";
  QTest::newRow("W78LE516 shows a B") << 2 << 2 << 0xFFFFu << "Układ: W78LE516B";
  QTest::newRow("W78E858") << 5 << 5 << 0x7FFFu << "Układ: W78E858";
  QTest::newRow("W77E532") << 6 << 6 << 0x1FFFFu << "Układ: W77E532";
}

void TestImage::selectDeviceFallsBackToRowOne() {
  QFETCH(int, index);
  QFETCH(int, device);
  QFETCH(uint, lastAddress);
  QFETCH(QString, status);
  MemoryImage image;
  QCOMPARE(QString::fromUtf8(image.SelectDevice(index)), status);
  QCOMPARE(int(image.DeviceIndex), device);
  QCOMPARE(image.LastAddress, lastAddress);
}

void TestImage::chipChangeKeepsUpperBytesOutOfSums() {
  MemoryImage image;
  image.SelectDevice(1);
  image.Erase();
  // The first address above the 32K chip's last one, 0x7FFF, so chip 3 must leave it out of the
  // sum but keep it in the buffer.
  image.Buffer[0x8000] = 0x12;
  image.SelectDevice(3);
  QCOMPARE(QString::fromStdString(SumText(ComputeImageSums(image))), QString("Suma kontrolna: 8000"));
  QCOMPARE(int(image.Buffer[0x8000]), 0x12);
  image.SelectDevice(1);
  // 0x10000 bytes of 0xFF sum to 0xFF0000; one of them is now 0x12.
  QCOMPARE(ComputeImageSums(image).sum, 0xFF0000u - 0xFF + 0x12);
}

// The widths are minimums for Hex5, which lets 0xFFFFFF80 grow to eight digits, but Hex4 cuts
// 0x12345 down to its low 16 bits. In FormatMessage the l of "hl" wins: a 16-bit reading would
// print 0FF80.
void TestImage::numberTexts() {
  QCOMPARE(Hex5(128), std::string("00080"));
  QCOMPARE(Hex5(74565), std::string("12345"));
  QCOMPARE(Hex5(0xFFFFFF80u), std::string("FFFFFF80"));
  QCOMPARE(Hex2(0x0A), std::string("0A"));
  QCOMPARE(Hex4(0x12345), std::string("2345"));
  QCOMPARE(Dec6(32768), std::string("032768"));
  QCOMPARE(FormatMessage("Adress: %05hlX poza", 0xFFFFFF80u), std::string("Adress: FFFFFF80 poza"));
}

QTEST_GUILESS_MAIN(TestImage)
#include "tst_image.moc"
