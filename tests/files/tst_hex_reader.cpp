// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Intel HEX record grammar as the reader applies it.
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "files/intel_hex_reader.h"
#include "files/binary_reader.h"
#include "files/stage_file.h"
#include "hex_records.h"

using namespace yelk;

// Checks with Qt Test how Intel HEX text and some binary files become a buffer of chip bytes, a
// data length and a result. One table of records is read as whole text, from a file and in pieces,
// and must come out the same each way. A second table covers the reading that goes on past the
// chip's end. Helpers run a read into a fresh Staged and compare it with the current row, so the
// columns must exist before a row is added and its values must follow their order. The other tests
// cover damaged records, stopping early, and failures to open or read.
Q_DECLARE_METATYPE(yelk::HexLineProblem)

class TestHexReader : public QObject {
  Q_OBJECT
 private slots:
  void grammar_data();
  void grammar();
  // Qt Test runs the slot named like the test plus _data first, so this forwarding gives the file
  // test the same rows; a row added to grammar_data must hold for all three ways of reading.
  void grammarFromFile_data() { grammar_data(); }
  void grammarFromFile();
  void grammarInPieces_data() { grammar_data(); }
  void grammarInPieces();
  void wholeFileReading_data();
  void wholeFileReading();
  void wholeBinaryFileCountsWhatIsPastTheChip_data();
  void wholeBinaryFileCountsWhatIsPastTheChip();
  void checksumReportedOnceAtFirstBadRecord();
  void damagedRecordsSayWhere_data();
  void damagedRecordsSayWhere();
  void onlyTheFirstDamagedRecordsListed();
  void eachReadReportsAgain();
  void fileThatCannotBeOpened_data();
  void fileThatCannotBeOpened();
  void stagingPreparesOnlyTheChip();
  void endlessDeviceStopsAtTheLongLine();
  void readErrorLoadsNothing_data();
  void readErrorLoadsNothing();
};

namespace {
// These are last valid addresses, not sizes: 0x7FFF means 0x8000 bytes, so a full 32K chip gives a
// data length of 0x7FFF + 1.
constexpr int Chip32K = 0x7FFF, Chip64K = 0xFFFF, Chip128K = 0x1FFFF;
// No line end is included, so rows must add one where another record follows. The type byte 01 is
// the only nonzero byte before the checksum, which makes the checksum 0x100 - 1 = 0xFF.
const QByteArray EndRecord = ":00000001FF";

struct Staged {
  StagingBuffer FileBuffer;
  // Starts at a value that no row expects, so a read that fails to set the length is noticed even
  // where the right answer is 0.
  std::uint32_t DataLength = 0xDEAD;
  int reports = 0;
  HexReadResult result;
};

// Each call gets its own buffer, length and report count, so nothing carries over between reads.
// The default is the chip-only reading; the whole-file rules need FileReading::WholeFile.
Staged Read(const QByteArray& text, int lastAddress, FileReading reading = FileReading::ChipPart) {
  Staged s;
  // Rows that expect 0xFF are proving that nothing was written at that address, which works only
  // because the buffer is filled before the read.
  s.FileBuffer.fill(0xFF);
  s.result = ReadIntelHex(std::string_view(text.constData(), size_t(text.size())), std::uint32_t(lastAddress),
                          s.FileBuffer, s.DataLength, [&s] { ++s.reports; }, reading);
  return s;
}

// Copies the bytes out without a range check, so address + count must stay inside the staging
// buffer.
QByteArray BytesAt(const Staged& s, int address, int count) {
  return QByteArray(reinterpret_cast<const char*>(s.FileBuffer.data()) + address, count);
}

// The columns of a read and what it must stage: the text, the chip's last
// address, the data length, and the bytes and checksum reports expected.
void StagedColumns() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("lastAddress");
  QTest::addColumn<int>("dataLength");
  QTest::addColumn<int>("at");
  QTest::addColumn<QByteArray>("bytes");  // expected FileBuffer[at..]
  QTest::addColumn<int>("reports");
}

// What a read of the current row must have staged (StagedColumns).
void CheckGrammar(const Staged& s) {
  QFETCH(int, dataLength);
  QFETCH(int, at);
  QFETCH(QByteArray, bytes);
  QFETCH(int, reports);
  QCOMPARE(int(s.DataLength), dataLength);
  QCOMPARE(BytesAt(s, at, int(bytes.size())), bytes);
  QCOMPARE(s.reports, reports);
  QCOMPARE(s.result.checksumError, reports > 0);
}
}  // namespace

void TestHexReader::grammar_data() {
  StagedColumns();

  // Four bytes from 0x10 end at 0x14, which is the data length expected wherever this record is
  // the highest one staged.
  const QByteArray rec10 = DataRecord(0x10, {0xDE, 0xAD, 0xBE, 0xEF});
  const QByteArray deadbeef("\xDE\xAD\xBE\xEF", 4);
  const QByteArray erased4("\xFF\xFF\xFF\xFF", 4);
  QTest::newRow("upper case") << rec10 + "\n" << Chip64K << 0x14 << 0x10 << deadbeef << 0;
  QTest::newRow("lower case") << rec10.toLower() + "\n" << Chip64K << 0x14 << 0x10 << deadbeef << 0;
  QTest::newRow("CR LF line ends") << rec10 + "\r\n" + EndRecord + "\r\n" << Chip64K << 0x14 << 0x10 << deadbeef << 0;
  QTest::newRow("record after end record is read")
      << EndRecord + "\n" + rec10 + "\n" << Chip64K << 0x14 << 0x10 << deadbeef << 0;
  // The colon must be the first character of the line: the indented record would put 1 at address
  // 0, yet that byte stays 0xFF while the record at 0x10 is read.
  QTest::newRow("blank, indented and text lines ignored")
      << "\n " + DataRecord(0, {1}) + "\nhello\n" + rec10 + "\n" << Chip64K << 0x14 << 0 << QByteArray("\xFF") << 0;
  QTest::newRow("last record without line end") << "\n" + rec10 << Chip64K << 0x14 << 0x10 << deadbeef << 0;
  QTest::newRow("0x1A ends the text")
      << rec10 + "\n\x1A" + DataRecord(0x20, {1}) + "\n" << Chip64K << 0x14 << 0x20 << QByteArray("\xFF") << 0;
  // The length becomes address + count, here 0x1000 + 0, although the byte at 0x1000 is never
  // written.
  QTest::newRow("N=0 record raises DataLength only")
      << rec10 + "\n" + HexRecord(0, 0x1000, {}) << Chip64K << 0x1000 << 0x1000 << QByteArray("\xFF") << 0;
  QTest::newRow("N=0 record checksum is tested")
      << HexRecord(0, 0x1000, {}, 1) << Chip64K << 0x1000 << 0 << QByteArray("\xFF") << 1;
  QTest::newRow("text after the checksum ignored, 599-char line read")
      << (rec10 + " ").leftJustified(599, 'x') << Chip64K << 0x14 << 0x10 << deadbeef << 0;
  // Three more CRs follow the 599 characters, so 602 stand before the line feed. They must not
  // count as an over-long line, or the record at 0x20 would be lost and the length would be 0x14
  // instead of 0x21.
  QTest::newRow("599-char line with CRs in it read, and the records after it")
      << (rec10 + "\r ").leftJustified(599, 'x') + "\r\r\r\n" + DataRecord(0x20, {1}) << Chip64K << 0x21 << 0x10
      << deadbeef << 0;
  // One character more than the longest accepted line. The record before it stays staged (length
  // 1), while the over-long line and the record after it leave no bytes.
  QTest::newRow("600-char line ends the reading")
      << DataRecord(0, {7}) + "\n" + rec10.leftJustified(600, 'x') + "\n" + DataRecord(0x20, {1})
      << Chip64K << 1 << 0x10 << erased4 << 0;
  QTest::newRow("32K: record ending at 0x8000 accepted")
      << DataRecord(0x7FFC, {1, 2, 3, 4}) << Chip32K << 0x8000 << 0x7FFC << QByteArray("\1\2\3\4") << 0;
  // 0x7FFE + 4 = 0x8002 is past the limit of 0x8000, so even the two bytes that would fit are
  // dropped and the wrong checksum raises no report. The length stays 0x7FF0 + 1. The whole-file
  // reading treats such a record differently.
  QTest::newRow("32K: record crossing 0x8000 ignored whole, checksum untested")
      << DataRecord(0x7FF0, {1}) + "\n" + HexRecord(0, 0x7FFE, {1, 2, 3, 4}, 1)
      << Chip32K << 0x7FF1 << 0x7FFE << QByteArray("\xFF\xFF") << 0;
  // The data runs on from 0xFFFF to 0x10000 instead of wrapping to address 0, so the length is
  // 0xFFFE + 4 = 0x10002.
  QTest::newRow("128K: top 16-bit address accepted")
      << DataRecord(0xFFFE, {1, 2, 3, 4}) << Chip128K << 0x10002 << 0xFFFE << QByteArray("\1\2\3\4") << 0;
  QTest::newRow("bad checksum: bytes kept, one report")
      << rec10 + "\n" + HexRecord(0, 0x20, {9}, 1) + "\n" + HexRecord(0, 0x30, {8}, 2)
      << Chip64K << 0x31 << 0x20 << QByteArray("\x09") << 1;
  // The count says 4 but only one data byte is there. The missing three are staged as 0, so the
  // length is still 0x10 + 4. The bytes present add up to 0x15, which would need the checksum
  // 0xEB, hence one report.
  QTest::newRow("short line: missing digits absent, checksum decides")
      << QByteArray(":0400100001") << Chip64K << 0x14 << 0x10 << QByteArray("\1\0\0\0", 4) << 1;
  // The data field "G0" yields 0 because nothing before the G is a digit. The sum 0x01 + 0x10 =
  // 0x11 then matches the checksum 0xEF, so there is no report. The explicit size 1 keeps the zero
  // byte in the expected array.
  QTest::newRow("field stops at its first non-hex character")
      << QByteArray(":01001000G0EF") << Chip64K << 0x11 << 0x10 << QByteArray("\0", 1) << 0;
  QTest::newRow("type 04 raises the records after it")
      << DataRecord(0, {1}) + "\n" + HexRecord(4, 0, {0x00, 0x01}) + "\n" + rec10
      << Chip128K << 0x10014 << 0x10010 << deadbeef << 0;
  // The value 0x1000 times 16 gives the base 0x10000, so the record at 0x10 lands at 0x10010, the
  // same place as with a type 04 value of 1.
  QTest::newRow("type 02 segment base is value*16")
      << HexRecord(2, 0, {0x10, 0x00}) + "\n" + rec10 << Chip128K << 0x10014 << 0x10010 << deadbeef << 0;
  // The full address is 0x10000, one past the 64K chip. Byte 0 staying 0xFF shows that the address
  // is not cut to 16 bits before the range test.
  QTest::newRow("type 04: full address beyond the chip ignored")
      << rec10 + "\n" + HexRecord(4, 0, {0x00, 0x01}) + "\n" + DataRecord(0, {1}) << Chip64K << 0x14 << 0
      << QByteArray("\xFF") << 0;
  QTest::newRow("end record resets the base")
      << HexRecord(4, 0, {0x00, 0x01}) + "\n" + EndRecord + "\n" + rec10 << Chip128K << 0x14 << 0x10 << deadbeef
      << 0;
  QTest::newRow("bad type 04: reported, base still used")
      << HexRecord(4, 0, {0x00, 0x01}, 1) + "\n" + rec10 << Chip128K << 0x10014 << 0x10010 << deadbeef << 1;
  // The type 05 record has a wrong checksum and still raises no report in the chip-only reading;
  // the whole-file table expects a report for such records.
  QTest::newRow("types 03 and 05 passed over")
      << HexRecord(3, 0, {0x12, 0x34, 0x56, 0x78}) + "\n" + HexRecord(5, 0, {0x12, 0x34, 0x56, 0x78}, 1)
      << Chip64K << 0 << 0 << QByteArray("\xFF") << 0;
  QTest::newRow("type 0x11 passed over like the end record")
      << HexRecord(0x11, 0, {0x12}) << Chip64K << 0 << 0 << QByteArray("\xFF") << 0;
  QTest::newRow("UTF-8 byte order mark before the first record")
      << "\xEF\xBB\xBF" + rec10 + "\r\n" << Chip64K << 0x14 << 0x10 << deadbeef << 0;
  QTest::newRow("byte order mark only at the start of the text")
      << rec10 + "\n\xEF\xBB\xBF" + DataRecord(0x20, {1}) << Chip64K << 0x14 << 0x20 << QByteArray("\xFF") << 0;
  QTest::newRow("a cut byte order mark is text: the first line is no record")
      << "\xEF\xBB" + rec10 + "\n" + DataRecord(0x20, {1}) << Chip64K << 0x21 << 0x10 << erased4 << 0;
  QTest::newRow("no record at all") << QByteArray("hello\n\n") << Chip64K << 0 << 0 << QByteArray("\xFF") << 0;
}

void TestHexReader::grammar() {
  QFETCH(QByteArray, text);
  QFETCH(int, lastAddress);
  CheckGrammar(Read(text, lastAddress));
}

// Read from a file the text goes through the reading that stops early at
// 0x1A and at an over-long line; every rule must come out the same.
void TestHexReader::grammarFromFile() {
  QFETCH(QByteArray, text);
  QFETCH(int, lastAddress);
  QTemporaryDir dir;
  QFile file(dir.filePath("in.hex"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  Staged s;
  s.FileBuffer.fill(0xFF);
  // The report callback counts into this test's own Staged, just as Read does, so CheckGrammar can
  // judge both routes alike.
  s.result = ReadIntelHexFile(file.fileName().toStdString(), std::uint32_t(lastAddress), s.FileBuffer,
                              s.DataLength, [&s] { ++s.reports; });
  QCOMPARE(s.result.status, FileStatus::Ok);
  CheckGrammar(s);
}

// A file arrives in pieces of any size: the text cut in two at every place,
// and in one-byte pieces, gives exactly what the whole text gives.
void TestHexReader::grammarInPieces() {
  QFETCH(QByteArray, text);
  QFETCH(int, lastAddress);
  const Staged whole = Read(text, lastAddress);
  QList<QList<int>> cuts;  // the sizes of the pieces but the last
  // Both ends are included, so the first or the last piece is empty in turn, and feeding an empty
  // piece must change nothing.
  for (int at = 0; at <= text.size(); ++at) cuts << QList<int>{at};
  // Parentheses matter here: they make a list of text.size() ones, whereas the braces above make a
  // list with the single element at.
  cuts << QList<int>(text.size(), 1);
  for (const QList<int>& sizes : cuts) {
    Staged s;
    s.FileBuffer.fill(0xFF);
    IntelHexReader reader(std::uint32_t(lastAddress), s.FileBuffer, s.DataLength, [&s] { ++s.reports; });
    std::string_view rest(text.constData(), size_t(text.size()));
    for (int size : sizes) {
      // Feeding goes on even after a 0x1A or an over-long line, so the reader itself has to
      // remember that the text has ended. Without that, later pieces would stage records that the
      // whole text does not.
      reader.Feed(rest.substr(0, size_t(size)));
      rest.remove_prefix(size_t(size));
    }
    // Feeds what the listed sizes leave over: the second half of a cut, or an empty piece after
    // the one-byte run. Finish must come after it, since a last record may have no line end.
    reader.Feed(rest);
    s.result = reader.Finish();
    const QByteArray where = "pieces of " + QByteArray::number(sizes.first()) + (sizes.size() > 1 ? " and more" : "");
    QVERIFY2(s.DataLength == whole.DataLength, where);
    QVERIFY2(s.FileBuffer == whole.FileBuffer, where);
    QVERIFY2(s.reports == whole.reports && s.result.checksumError == whole.result.checksumError, where);
    QVERIFY2(s.result.problems == whole.result.problems && s.result.damagedRecords == whole.result.damagedRecords,
             where);
  }
}

// The production faces read the whole file: what lies past the chip is
// counted and checksum-tested, a record across the chip's end keeps its part
// within the chip, and a file whose last record is no end record is told.
void TestHexReader::wholeFileReading_data() {
  StagedColumns();
  QTest::addColumn<bool>("endRecord");
  QTest::addColumn<int>("pastBytes");
  QTest::addColumn<int>("pastFirst");
  const QByteArray end = "\n" + EndRecord + "\n";
  const QByteArray sixteen = HexRecord(0, 0x7FF8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  QTest::newRow("a whole file within the chip") << DataRecord(0x10, {1, 2}) + end << Chip32K << 0x12 << 0x10
                                                << QByteArray("\1\2") << 0 << true << 0 << 0;
  QTest::newRow("cut after a data record: no end record")
      << DataRecord(0x10, {1, 2}) + "\n" << Chip32K << 0x12 << 0x10 << QByteArray("\1\2") << 0 << false << 0 << 0;
  QTest::newRow("records after the end record: the file does not end with it")
      << EndRecord + "\n" + DataRecord(0x10, {1}) << Chip32K << 0x11 << 0x10 << QByteArray("\1") << 0 << false << 0
      << 0;
  QTest::newRow("text after the end record is no record")
      << DataRecord(0x10, {1}) + end + "\r\n; built 2026-05-04\n" << Chip32K << 0x11 << 0x10 << QByteArray("\1") << 0
      << true << 0 << 0;
  // The sixteen bytes from 0x7FF8 reach 0x8007. Eight of them fit up to 0x7FFF and the other eight
  // count as past the chip, the first at 0x8000.
  QTest::newRow("a record crossing the end keeps its part within the chip")
      << sixteen + end << Chip32K << 0x8000 << 0x7FF8 << QByteArray("\1\2\3\4\5\6\7\x08") << 0 << true << 8
      << 0x8000;
  // Three bytes at 0x10020 and one at 0x10010 make 4 past the chip. The expected first address is
  // the lower one although it comes second in the text. The second type 04 record brings the base
  // back to 0 so that 0x7FFF is within the chip.
  QTest::newRow("data past the chip counted from its lowest address")
      << HexRecord(4, 0, {0x00, 0x01}) + "\n" + DataRecord(0x20, {1, 2, 3}) + "\n" + DataRecord(0x10, {4}) +
             "\n" + HexRecord(4, 0, {0x00, 0x00}) + "\n" + DataRecord(0x7FFF, {5}) + end
      << Chip32K << 0x8000 << 0x7FFF << QByteArray("\5") << 0 << true << 4 << 0x10010;
  QTest::newRow("a damaged record past the chip is reported")
      << DataRecord(0, {1}) + "\n" + HexRecord(0, 0x9000, {7}, 1) + end << Chip32K << 1 << 0 << QByteArray("\1") << 1
      << true << 1 << 0x9000;
  // A wrong checksum does not stop the record from counting as the end record: it is reported and
  // endRecord is still true.
  QTest::newRow("a damaged end record is reported")
      << DataRecord(0, {1}) + "\n" + HexRecord(1, 0, {}, 1) << Chip32K << 1 << 0 << QByteArray("\1") << 1 << true
      << 0 << 0;
  QTest::newRow("damaged start records are reported")
      << DataRecord(0, {1}) + "\n" + HexRecord(3, 0, {0, 0, 1, 0}, 1) + "\n" + HexRecord(5, 0, {0, 0, 1, 0}, 2) + end
      << Chip32K << 1 << 0 << QByteArray("\1") << 1 << true << 0 << 0;
  // Address 0x8000 is one past the chip, but with no bytes to place nothing is counted as past it,
  // and the length may reach 0x8000.
  QTest::newRow("an empty record at the chip's end is within it")
      << HexRecord(0, 0x8000, {}) + end << Chip32K << 0x8000 << 0x7FFF << QByteArray("\xFF") << 0 << true << 0 << 0;
}

void TestHexReader::wholeFileReading() {
  QFETCH(QByteArray, text);
  QFETCH(int, lastAddress);
  QFETCH(bool, endRecord);
  QFETCH(int, pastBytes);
  QFETCH(int, pastFirst);
  const Staged s = Read(text, lastAddress, FileReading::WholeFile);
  CheckGrammar(s);
  QCOMPARE(s.result.endRecord, endRecord);
  QCOMPARE(int(s.result.pastChip.bytes), pastBytes);
  // The first address is compared only when something lies past the chip; the 0 in the other rows
  // is just a filler.
  if (pastBytes > 0) QCOMPARE(int(s.result.pastChip.first), pastFirst);
  // Nothing may be written above the chip, even when the text holds data for those addresses; such
  // bytes are only counted.
  QVERIFY(std::all_of(s.FileBuffer.begin() + lastAddress + 1, s.FileBuffer.end(), [](auto b) { return b == 0xFF; }));

  // One byte at a time, as a slow pipe gives it: the same.
  Staged pieces;
  pieces.FileBuffer.fill(0xFF);
  // The report callback is left empty, so the rows with bad checksums also show that a read works
  // without one.
  IntelHexReader reader(std::uint32_t(lastAddress), pieces.FileBuffer, pieces.DataLength, {}, FileReading::WholeFile);
  // The view points at the loop variable and is valid only during this call, so the reader must
  // copy what it needs from each piece.
  for (char c : text) reader.Feed(std::string_view(&c, 1));
  pieces.result = reader.Finish();
  QCOMPARE(pieces.DataLength, s.DataLength);
  QVERIFY(pieces.FileBuffer == s.FileBuffer);
  QCOMPARE(pieces.result.endRecord, s.result.endRecord);
  QCOMPARE(pieces.result.pastChip.bytes, s.result.pastChip.bytes);
}

// A binary file longer than the chip: the bytes past it are counted, and an
// endless device is counted only so far.
void TestHexReader::wholeBinaryFileCountsWhatIsPastTheChip_data() {
  QTest::addColumn<QString>("path");  // empty: a 40 KiB file
  QTest::addColumn<int>("pastBytes");
  QTest::addColumn<bool>("atLeast");
  // The file holds 0xA000 bytes and the chip 0x8000, which leaves 0x2000 past it, an exact count
  // and so not marked atLeast.
  QTest::newRow("40 KiB on a 32 KiB chip") << QString() << 0x2000 << false;
  QTest::newRow("an endless device") << "/dev/zero" << int(PastChipCountLimit) << true;
}

void TestHexReader::wholeBinaryFileCountsWhatIsPastTheChip() {
  QFETCH(QString, path);
  QFETCH(int, pastBytes);
  QFETCH(bool, atLeast);
  QTemporaryDir dir;
  if (path.isEmpty()) {
    path = dir.filePath("big.bin");
    // The file object ends with this block, which closes it and flushes its bytes before StageFile
    // opens the same path.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(0xA000, '\x42')) == 0xA000);
  }
  const StagedFile whole = StageFile(path.toStdString(), FileKind::Binary, Chip32K, {}, FileReading::WholeFile);
  QCOMPARE(whole.read.status, FileStatus::Ok);
  QCOMPARE(int(whole.dataLength), Chip32K + 1);
  QCOMPARE(qint64(whole.read.pastChip.bytes), qint64(pastBytes));
  QCOMPARE(whole.read.pastChip.atLeast, atLeast);
  QCOMPARE(int(whole.read.pastChip.first), Chip32K + 1);
  // The window's load reads the chip's part alone.
  const StagedFile part = StageFile(path.toStdString(), FileKind::Binary, Chip32K);
  QCOMPARE(int(part.dataLength), Chip32K + 1);
  QCOMPARE(int(part.read.pastChip.bytes), 0);
}

// A record that fails its checksum test is named by its line, with the first
// cause a reader of the line can see.
void TestHexReader::damagedRecordsSayWhere_data() {
  using Kind = HexLineProblem::Kind;
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<HexLineProblem>("problem");
  // What expected and found mean depends on the kind: checksum values for Checksum, line lengths
  // in characters for ShortLine, and 0 for BadCharacter, which uses character and column instead.
  const auto problem = [](std::uint32_t line, unsigned type, Kind kind, unsigned expected, unsigned found,
                          char character = 0, std::size_t column = 0) {
    HexLineProblem p;
    p.line = line, p.recordType = type, p.kind = kind, p.expected = expected, p.found = found;
    p.character = character, p.column = column;
    return p;
  };
  const QByteArray good = DataRecord(0x10, {1}) + "\r\n";
  QTest::newRow("checksum one off, after a blank and a text line")
      << good + "\r\nnote\n" + ":0100200001DF\r\n" << problem(4, 0, Kind::Checksum, 0xDE, 0xDF);
  // Columns count from 1 with the colon as the first, so the G after the colon and eight header
  // digits is at 10. The bad character is named rather than a checksum mismatch.
  QTest::newRow("a letter that is no hex digit in the data")
      << good + ":01002000G1DE\n" << problem(2, 0, Kind::BadCharacter, 0, 0, 'G', 10);
  QTest::newRow("a blank inside the record") << QByteArray(":02003000 1 02CB\n")
                                             << problem(1, 0, Kind::BadCharacter, 0, 0, ' ', 10);
  // A count of 0x10 needs 1 colon, 8 header digits, 32 data digits and 2 checksum digits, 43 in
  // all; the line has 1 + 8 + 6 = 15.
  QTest::newRow("a line cut before its checksum") << good + good + ":10004000010203\n"
                                                  << problem(3, 0, Kind::ShortLine, 43, 15);
  QTest::newRow("an address record") << QByteArray(":020000040001FA\n") << problem(1, 4, Kind::Checksum, 0xF9, 0xFA);
  QTest::newRow("the last line without a line end") << good + ":0100200001DF"
                                                    << problem(2, 0, Kind::Checksum, 0xDE, 0xDF);
}

void TestHexReader::damagedRecordsSayWhere() {
  QFETCH(QByteArray, text);
  QFETCH(HexLineProblem, problem);
  const Staged s = Read(text, Chip64K);
  QCOMPARE(s.result.damagedRecords, 1u);
  // Must stay ahead of front(): a failed comparison leaves the test, so an empty list is never
  // read.
  QCOMPARE(s.result.problems.size(), std::size_t(1));
  const HexLineProblem& got = s.result.problems.front();
  QCOMPARE(got.line, problem.line);
  QCOMPARE(got.recordType, problem.recordType);
  QCOMPARE(int(got.kind), int(problem.kind));
  QCOMPARE(got.expected, problem.expected);
  QCOMPARE(got.found, problem.found);
  QCOMPARE(got.character, problem.character);
  QCOMPARE(got.column, problem.column);
}

// A file damaged throughout lists its first few records and counts the rest.
void TestHexReader::onlyTheFirstDamagedRecordsListed() {
  QByteArray text;
  for (int i = 0; i < 12; ++i) text += HexRecord(0, 0x10 * i, {i}, 1) + "\n";
  const Staged s = Read(text, Chip64K);
  QCOMPARE(s.result.damagedRecords, 12u);
  QCOMPARE(s.result.problems.size(), ListedHexProblems);
  // Every line is a damaged record, so the last one listed has a line number equal to the limit.
  // This needs the limit to be no more than the 12 records written.
  QCOMPARE(s.result.problems.back().line, std::uint32_t(ListedHexProblems));
  QCOMPARE(s.reports, 1);
}

// The GUI shows its message box from the report, while the reading waits: at
// that moment the bad record is staged and the records after it are not.
void TestHexReader::checksumReportedOnceAtFirstBadRecord() {
  const QByteArray text = HexRecord(0, 0x20, {9}, 1) + "\n" + DataRecord(0x40, {1}) + "\n" + HexRecord(0, 0x50, {2}, 1);
  StagingBuffer FileBuffer;
  FileBuffer.fill(0xFF);
  std::uint32_t DataLength = 0;
  QList<int> lengthsAtReport;
  ReadIntelHex(std::string_view(text.constData(), size_t(text.size())), Chip64K, FileBuffer, DataLength,
               [&] { lengthsAtReport << int(DataLength) << FileBuffer[0x20] << FileBuffer[0x40]; });
  // The report sees the length 0x20 + 1, the bad byte 9 already in place and 0x40 still erased. A
  // second report, for the bad record at 0x50, would add three more values and fail here.
  QCOMPARE(lengthsAtReport, (QList<int>{0x21, 9, 0xFF}));
  QCOMPARE(int(DataLength), 0x51);
}

// The once-only rule belongs to a single read: state kept between reads would make the second
// count 0.
void TestHexReader::eachReadReportsAgain() {
  const QByteArray bad = HexRecord(0, 0x20, {9}, 1);
  QCOMPARE(Read(bad, Chip64K).reports, 1);
  QCOMPARE(Read(bad, Chip64K).reports, 1);
}

void TestHexReader::fileThatCannotBeOpened_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("missing file") << "missing.hex";
  QTest::newRow("directory") << ".";
}

void TestHexReader::fileThatCannotBeOpened() {
  QFETCH(QString, name);
  QTemporaryDir dir;
  StagingBuffer FileBuffer;
  std::uint32_t DataLength = 0x1234;
  const HexReadResult result =
      ReadIntelHexFile(dir.filePath(name).toStdString(), Chip64K, FileBuffer, DataLength);
  QCOMPARE(result.status, FileStatus::CantOpen);
  // A failed open leaves the caller's length as it was, so the caller must look at the status
  // before using the length.
  QCOMPARE(int(DataLength), 0x1234);
}

void TestHexReader::stagingPreparesOnlyTheChip() {
  QTemporaryDir dir;
  const QString path = dir.filePath("one.hex");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(DataRecord(0x10, {0x42}) + "\r\n" + EndRecord);
  file.close();
  // StageFile supplies the buffer itself, so the values checked below show its own preparation and
  // not a fill done by the test.
  const StagedFile staged = StageFile(path.toStdString(), FileKind::Hex, Chip32K);
  QCOMPARE(staged.read.status, FileStatus::Ok);
  QCOMPARE(int(staged.dataLength), 0x11);
  QCOMPARE((*staged.bytes)[0x10], 0x42);
  QCOMPARE((*staged.bytes)[0x7FFF], 0xFF);
  QCOMPARE((*staged.bytes)[0x8000], 0x00);  // above the chip: neither prepared nor read
}

// A device without line ends (or a huge file) must not be read to its end:
// the reading stops at the over-long line, as it would line by line.
void TestHexReader::endlessDeviceStopsAtTheLongLine() {
  StagingBuffer FileBuffer;
  FileBuffer.fill(0xFF);
  std::uint32_t DataLength = 0x1234;
  const HexReadResult result = ReadIntelHexFile("/dev/zero", Chip64K, FileBuffer, DataLength);
  QCOMPARE(result.status, FileStatus::Ok);
  // The length is set to 0 with status Ok, unlike a failed open, because the device was read and
  // simply held no record.
  QCOMPARE(int(DataLength), 0);
}

void TestHexReader::readErrorLoadsNothing_data() {
  QTest::addColumn<FileKind>("kind");
  QTest::newRow("HEX") << FileKind::Hex;
  QTest::newRow("binary") << FileKind::Binary;
}

// The first read of /proc/self/mem fails (EIO: address 0 is not mapped), as a
// failing disk would part way: that is no empty file but an error.
void TestHexReader::readErrorLoadsNothing() {
  QFETCH(FileKind, kind);
  if (!QFile::exists("/proc/self/mem")) QSKIP("no /proc/self/mem here");
  const StagedFile staged = StageFile("/proc/self/mem", kind, Chip64K);
  // Opening succeeds and only the read fails, so the status must be ReadFailed and not CantOpen,
  // with the system's error number kept beside it.
  QCOMPARE(staged.read.status, FileStatus::ReadFailed);
  QCOMPARE(staged.read.systemError, EIO);
  // StageFile reports length 0 here, while the readers called directly below leave the caller's
  // 0x1234 alone.
  QCOMPARE(int(staged.dataLength), 0);
  // The readers themselves leave the caller's length of the file before.
  StagingBuffer buffer;
  std::uint32_t length = 0x1234;
  const FileStatus status = kind == FileKind::Hex ? ReadIntelHexFile("/proc/self/mem", Chip64K, buffer, length).status
                                                  : ReadBinaryFile("/proc/self/mem", Chip64K, buffer, length).status;
  QCOMPARE(status, FileStatus::ReadFailed);
  QCOMPARE(int(length), 0x1234);
}

// Runs the tests without creating an application object, so a test added here cannot rely on one.
// The moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestHexReader)
#include "tst_hex_reader.moc"
