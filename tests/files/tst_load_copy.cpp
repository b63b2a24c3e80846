// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The binary reader and the copy from FileBuffer into the memory image.
#include <QTemporaryDir>
#include <QTest>

#include "files/binary_reader.h"
#include "files/load_copy.h"
#include "files/stage_file.h"

using namespace yelk;

// Checks how a file's bytes reach the staging buffer and how a chosen range of them then moves
// into a MemoryImage. Tests with a matching _data slot run once per row of it, so a new case is
// usually just a new row. The copy test builds its StagedFile by hand from an address-derived
// pattern, while the read test goes through a temporary file and StageFile. The limit tests look
// at the range, offset and bank rules without moving bytes. No state passes from one test to the
// next.
class TestLoadCopy : public QObject {
  Q_OBJECT
 private slots:
  void copy_data();
  void copy();
  void dialogLimits_data();
  void dialogLimits();
  void choiceLimits_data();
  void choiceLimits();
  void binaryRead_data();
  void binaryRead();
  void binaryFileThatCannotBeOpened();
};

namespace {
constexpr std::uint8_t Before = 0x55;  // image bytes before the load
constexpr std::uint8_t Poison = 0xA5;  // staging bytes that must never be read

// Mixes the upper address bytes in, so a copy taken from the wrong page or bank shows up: address
// 0x10 gives 0x10, while 0x110 and 0x10010 both give 0x11. With the low byte alone the three would
// look the same.
std::uint8_t Pattern(std::uint32_t a) { return std::uint8_t(a ^ (a >> 8) ^ (a >> 16)); }
}  // namespace

void TestLoadCopy::copy_data() {
  QTest::addColumn<int>("device");
  QTest::addColumn<int>("dataLength");
  QTest::addColumn<bool>("clear");
  QTest::addColumn<uint>("start");
  QTest::addColumn<uint>("stop");
  QTest::addColumn<uint>("offset");
  QTest::addColumn<bool>("bank1");
  QTest::addColumn<int>("target");  // where the first byte lands
  QTest::addColumn<int>("count");   // bytes copied
  QTest::addColumn<int>("shown");  // the address the load brings into view

  QTest::newRow("defaults: whole staged range") << 1 << 0x1000 << true << 0u << 0xFFFu << 0u << false << 0 << 0x1000 << 0;
  QTest::newRow("keep: rest of image untouched") << 1 << 0x1000 << false << 0x10u << 0x1Fu << 0x800u << false << 0x800 << 0x10 << 0;
  // The source holds 0x100 bytes, but from 0x7F80 only 0x80 fit up to the chip's last address
  // 0x7FFF. The rest is dropped and must not wrap round to address 0.
  QTest::newRow("range cut where the target leaves the chip")
      << 3 << 0x8000 << true << 0x100u << 0x1FFu << 0x7F80u << false << 0x7F80 << 0x80 << 0;
  // Bank 1 adds 0x10000 to the offset, so the copy starts at 0x10020 and 0x20000 - 0x10020 =
  // 0xFFE0 bytes fit.
  QTest::newRow("bank 1 on chip 6") << 6 << 0x20000 << true << 0u << 0xFFFFu << 0x20u << true << 0x10020 << 0xFFE0 << 0x10020;
  QTest::newRow("bank 0 on chip 6 may run into the upper bank")
      << 6 << 0x20000 << true << 0u << 0x1FFFFu << 0u << false << 0 << 0x20000 << 0;
  QTest::newRow("bank 1 ignored on chip 1") << 1 << 0x100 << true << 0u << 0xFFu << 0x10u << true << 0x10 << 0x100 << 0;
  // With no data there is no last staged address, so a stop of 0xFFFFFFFF must still give an empty
  // copy. The erase happens all the same.
  QTest::newRow("nothing staged copies nothing") << 1 << 0 << true << 0u << 0xFFFFFFFFu << 0u << false << 0 << 0 << 0;
  QTest::newRow("source clamped at the staged data") << 1 << 0x10 << true << 0u << 0xFFu << 0u << false << 0 << 0x10 << 0;
  // The staged length exceeds the 32 KiB chip, so the source ends at 0x7FFF: 0x7F00 to 0x7FFF is
  // 0x100 bytes.
  QTest::newRow("source clamped at LastAddress") << 3 << 0x10000 << true << 0x7F00u << 0xFFFFu << 0u << false << 0 << 0x100 << 0;
  QTest::newRow("start beyond the staged data") << 1 << 0x10 << true << 0x20u << 0x30u << 0u << false << 0 << 0 << 0;
  QTest::newRow("keep, start beyond the staged data: nothing written")
      << 1 << 0x10 << false << 0x20u << 0x30u << 0u << false << 0 << 0 << 0;
  QTest::newRow("keep, bank 1 on chip 6") << 6 << 0x100 << false << 0u << 0xFFu << 0x40u << true << 0x10040 << 0x100 << 0x10040;
}

void TestLoadCopy::copy() {
  QFETCH(int, device);
  QFETCH(int, dataLength);
  QFETCH(bool, clear);
  QFETCH(uint, start);
  QFETCH(uint, stop);
  QFETCH(uint, offset);
  QFETCH(bool, bank1);
  QFETCH(int, target);
  QFETCH(int, count);
  QFETCH(int, shown);

  MemoryImage image;
  image.SelectDevice(device);
  image.Buffer.fill(Before);
  StagedFile staged;
  staged.bytes->fill(Poison);
  // Stops at LastAddress even when dataLength is larger, so the bytes above the chip stay poisoned
  // and a copy that reads them fails the comparison below.
  for (std::uint32_t a = 0; a < std::uint32_t(dataLength) && a <= image.LastAddress; ++a) (*staged.bytes)[a] = Pattern(a);
  staged.dataLength = std::uint32_t(dataLength);

  // The members are filled by position: erase flag, first, last, offset, bank. The three numbers
  // share a type, so swapping two of them would still compile.
  const LoadChoice choice{clear, start, stop, offset, bank1};
  const StagedCopy copy = CopyStagedRange(choice, staged, image);
  QCOMPARE(int(copy.shownAddress), shown);
  // The bytes written, for the grid and the sums: the erase, else the copy.
  const std::uint32_t first = clear ? 0 : std::uint32_t(target);
  // An erase reports the whole chip, however few bytes are copied after it. Without one, target 0
  // and count 0 would wrap to 0xFFFFFFFF here, which is why the comparison below is skipped for an
  // empty copy.
  const std::uint32_t last = clear ? image.LastAddress : std::uint32_t(target + count - 1);
  if (clear || count > 0) {
    QCOMPARE(copy.first, first);
    QCOMPARE(copy.last, last);
  } else {
    // A load that writes nothing reports an empty range, expressed as first above last.
    QVERIFY(copy.first > copy.last);
  }
  // Runs over the full image rather than the chip, so a write past LastAddress is caught as well.
  for (std::uint32_t a = 0; a < ImageSize; ++a) {
    const bool copied = a >= std::uint32_t(target) && a < std::uint32_t(target + count);
    // Copied bytes take precedence over the erase, because the copy comes second. Other bytes are
    // 0xFF inside an erased chip and keep their old value elsewhere.
    const std::uint8_t expected =
        copied ? Pattern(start + (a - std::uint32_t(target))) : (clear && a <= image.LastAddress ? 0xFF : Before);
    if (image.Buffer[a] != expected) QFAIL(qPrintable(QString("byte %1 is %2").arg(a, 5, 16).arg(image.Buffer[a], 2, 16)));
  }
}

// The limits of the load dialog's fields and the defaults they give.
void TestLoadCopy::dialogLimits_data() {
  QTest::addColumn<int>("device");
  QTest::addColumn<int>("dataLength");
  QTest::addColumn<uint>("loadLimit");
  QTest::addColumn<uint>("offsetLimit");
  QTest::newRow("nothing staged") << 1 << 0 << 0u << 0u;
  // Chip 6 has a fixed offset limit of 0xFFFF. The other chips tested here take theirs from the
  // data, the last staged address, or 0 when nothing is staged.
  QTest::newRow("nothing staged on chip 6") << 6 << 0 << 0u << 0xFFFFu;
  QTest::newRow("one byte") << 1 << 1 << 0u << 0u;
  QTest::newRow("0x8000 bytes") << 3 << 0x8000 << 0x7FFFu << 0x7FFFu;
  QTest::newRow("chip 6, 128 KiB") << 6 << 0x20000 << 0x1FFFFu << 0xFFFFu;
  QTest::newRow("chip 6, a short file") << 6 << 0x100 << 0xFFu << 0xFFFFu;
}

void TestLoadCopy::dialogLimits() {
  QFETCH(int, device);
  QFETCH(int, dataLength);
  QFETCH(uint, loadLimit);
  QFETCH(uint, offsetLimit);
  QCOMPARE(LoadLimit(std::uint32_t(dataLength)), loadLimit);
  QCOMPARE(OffsetLimit(device, std::uint32_t(dataLength)), offsetLimit);
  const LoadChoice defaults = DefaultLoadChoice(std::uint32_t(dataLength));
  QCOMPARE(defaults.first, 0u);
  QCOMPARE(defaults.last, loadLimit);
  QCOMPARE(defaults.offset, 0u);
  QVERIFY(defaults.eraseFirst);
  QVERIFY(!defaults.bank1);
}

void TestLoadCopy::choiceLimits_data() {
  QTest::addColumn<int>("device");
  QTest::addColumn<int>("dataLength");
  QTest::addColumn<uint>("start");
  QTest::addColumn<uint>("stop");
  QTest::addColumn<uint>("offset");
  QTest::addColumn<bool>("bank1");
  QTest::addColumn<LoadChoiceProblem>("problem");
  using P = LoadChoiceProblem;
  QTest::newRow("stop at the last staged address") << 1 << 0x1000 << 0u << 0xFFFu << 0xFFFu << false << P::None;
  QTest::newRow("stop beyond the staged data") << 1 << 0x1000 << 0u << 0x1000u << 0u << false << P::StopAboveLimit;
  QTest::newRow("start above stop") << 1 << 0x1000 << 0x11u << 0x10u << 0u << false << P::StartAboveStop;
  QTest::newRow("offset bound by the staged data") << 1 << 0x1000 << 0u << 0x10u << 0x1000u << false << P::OffsetAboveLimit;
  // The highest offset together with bank 1 reaches 0x10000 + 0xFFFF = 0x1FFFF, the last address
  // of the chip.
  QTest::newRow("chip 6 offset up to FFFF") << 6 << 0x20000 << 0u << 0x10u << 0xFFFFu << true << P::None;
  QTest::newRow("chip 6 offset above FFFF") << 6 << 0x20000 << 0u << 0x10u << 0x10000u << false << P::OffsetAboveLimit;
  QTest::newRow("bank 1 on a chip without banks") << 1 << 0x1000 << 0u << 0x10u << 0u << true << P::BankWithoutBanks;
  // Without staged data the range is not checked, and on this chip neither is the offset: 7 passes
  // although OffsetLimit gives 0. The rows below show that chip 6's offset limit and the bank rule
  // still apply.
  QTest::newRow("nothing staged: any range passes") << 1 << 0 << 5u << 0xFFFFFFFFu << 7u << false << P::None;
  QTest::newRow("nothing staged: a start above the stop reads nothing") << 1 << 0 << 5u << 3u << 0u << false
                                                                        << P::None;
  QTest::newRow("nothing staged on chip 6: offset above FFFF") << 6 << 0 << 0u << 0u << 0x10000u << false
                                                               << P::OffsetAboveLimit;
  QTest::newRow("nothing staged: bank 1 on a chip without banks") << 1 << 0 << 0u << 0u << 0u << true
                                                                  << P::BankWithoutBanks;
}

void TestLoadCopy::choiceLimits() {
  QFETCH(int, device);
  QFETCH(int, dataLength);
  QFETCH(uint, start);
  QFETCH(uint, stop);
  QFETCH(uint, offset);
  QFETCH(bool, bank1);
  QFETCH(LoadChoiceProblem, problem);
  QCOMPARE(CheckLoadChoice(LoadChoice{true, start, stop, offset, bank1}, device, std::uint32_t(dataLength)), problem);
}

void TestLoadCopy::binaryRead_data() {
  QTest::addColumn<int>("device");
  QTest::addColumn<int>("fileSize");
  QTest::addColumn<int>("dataLength");
  QTest::newRow("64 KiB file cut at a 32 KiB chip") << 3 << 0x10000 << 0x8000;
  QTest::newRow("short file leaves the rest erased") << 1 << 0x123 << 0x123;
  QTest::newRow("128 KiB file on chip 6") << 6 << 0x20000 << 0x20000;
  QTest::newRow("empty file") << 1 << 0 << 0;
}

void TestLoadCopy::binaryRead() {
  QFETCH(int, device);
  QFETCH(int, fileSize);
  QFETCH(int, dataLength);
  QByteArray content(fileSize, Qt::Uninitialized);
  for (int a = 0; a < fileSize; ++a) content[a] = char(Pattern(std::uint32_t(a)));
  QTemporaryDir dir;
  QFile file(dir.filePath("image.hex"));  // the name's extension plays no part
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  // Closing flushes the buffered bytes to disk, which has to happen before StageFile opens the
  // same path.
  file.close();

  MemoryImage image;
  image.SelectDevice(device);
  const StagedFile staged = StageFile(file.fileName().toStdString(), FileKind::Binary, image.LastAddress);
  const StagingBuffer& bytes = *staged.bytes;
  QCOMPARE(staged.read.status, FileStatus::Ok);
  QCOMPARE(int(staged.dataLength), dataLength);
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), dataLength), content.left(dataLength));
  // Needs at least one chip byte beyond the data; a file that fills the chip has no erased tail to
  // look at.
  if (image.LastAddress + 1 > std::uint32_t(dataLength)) QCOMPARE(bytes[image.LastAddress], 0xFF);
  // Above the chip: neither prepared nor read, so as a fresh buffer holds it.
  if (image.LastAddress + 1 < ImageSize) QCOMPARE(bytes[image.LastAddress + 1], 0x00);
}

void TestLoadCopy::binaryFileThatCannotBeOpened() {
  QTemporaryDir dir;
  StagingBuffer FileBuffer;
  // A non-zero start value, so that a failed open which reset the length to 0 would be noticed.
  std::uint32_t DataLength = 0x1234;
  QCOMPARE(ReadBinaryFile(dir.filePath("missing.bin").toStdString(), 0xFFFF, FileBuffer, DataLength).status,
           FileStatus::CantOpen);
  QCOMPARE(int(DataLength), 0x1234);
}

// Nothing here needs an event loop or widgets, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestLoadCopy)
#include "tst_load_copy.moc"
