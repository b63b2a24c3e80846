#include "files/intel_hex_reader.h"

#include <algorithm>
#include <array>

#include "files/whole_file.h"

namespace yelk {

namespace {

constexpr std::size_t LineLimit = 600;  // a line this long (or longer) ends the reading
constexpr char EndOfText = 0x1A;        // text mode: nothing after it is read
// Editors on other systems may start a UTF-8 text with a byte order mark; it
// is no character of the text, and taking it as one would lose the first record.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Record types the reader tells apart. Any other type goes through the data
// record steps, as the records the writer produces do.
constexpr unsigned EndOfFile = 0x01;
constexpr unsigned ExtendedSegment = 0x02;  // base = value * 16
constexpr unsigned StartSegment = 0x03;
constexpr unsigned ExtendedLinear = 0x04;  // base = value << 16
constexpr unsigned StartLinear = 0x05;

// -1 for a character that is not a hex digit; a table keeps the per-digit
// cost to one look-up.
constexpr std::array<signed char, 256> MakeHexDigitTable() {
  std::array<signed char, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) table['A' + i] = table['a' + i] = static_cast<signed char>(10 + i);
  return table;
}
constexpr std::array<signed char, 256> HexDigitTable = MakeHexDigitTable();

int HexDigitValue(char c) { return HexDigitTable[static_cast<unsigned char>(c)]; }

// A field of `width` characters at `pos`, read as hex up to its first non-hex
// character. Characters past the end of a short line are absent, so a field
// with no digits is 0 and the checksum test decides about the record.
unsigned Field(std::string_view line, std::size_t pos, std::size_t width) {
  unsigned value = 0;
  for (std::size_t i = pos; i < pos + width && i < line.size(); ++i) {
    int digit = HexDigitValue(line[i]);
    if (digit < 0) break;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

// Field(line, pos, 2) with a fast path for the common case of two digits.
unsigned ByteField(std::string_view line, std::size_t pos) {
  if (pos + 1 < line.size()) {
    const int high = HexDigitValue(line[pos]), low = HexDigitValue(line[pos + 1]);
    if ((high | low) >= 0) return static_cast<unsigned>(high * 16 + low);
  }
  return Field(line, pos, 2);
}

// Applies the record rules line by line and keeps what spans lines: the
// extended address base and whether the checksum error was reported yet.
class HexRecordTaker {
 public:
  HexRecordTaker(std::uint32_t lastAddress, StagingBuffer& fileBuffer, std::uint32_t& dataLength,
                 const ChecksumErrorReport& report)
      : lastAddress_(lastAddress), fileBuffer_(fileBuffer), dataLength_(dataLength), report_(report) {}

  void TakeLine(std::string_view line);
  bool ChecksumErrorSeen() const { return checksumErrorSeen_; }

 private:
  void TakeAddressRecord(std::string_view line, unsigned type);
  void TakeDataRecord(std::string_view line);
  // N, both address bytes and T as read: the checksum covers them in every record.
  static unsigned HeaderSum(std::string_view line) {
    return Field(line, 1, 2) + Field(line, 3, 2) + Field(line, 5, 2) + Field(line, 7, 2);
  }
  void TestChecksum(unsigned sumWithChecksum);

  std::uint32_t lastAddress_;
  StagingBuffer& fileBuffer_;
  std::uint32_t& dataLength_;
  const ChecksumErrorReport& report_;
  std::uint32_t base_ = 0;  // from the last type 02 or 04 record
  bool checksumErrorSeen_ = false;
};

void HexRecordTaker::TakeLine(std::string_view line) {
  if (line.empty() || line.front() != ':') return;
  const unsigned type = Field(line, 7, 2);
  // Character 8 == '1' passes the record over (the end record and any 0x?1
  // type). Records after an end record are still read; the end record closes
  // the address context, so a file appended after it starts from base 0.
  if (line.size() > 8 && line[8] == '1') {
    if (type == EndOfFile) base_ = 0;
    return;
  }
  if (type == StartSegment || type == StartLinear) return;  // no place in the image
  if (type == ExtendedSegment || type == ExtendedLinear)
    TakeAddressRecord(line, type);
  else
    TakeDataRecord(line);
}

// A damaged base would put the following records in the wrong place, so it is
// checksum-tested like a data record; as with data, the user is warned and the
// value is still used. Only a 2-byte value is a base at all.
void HexRecordTaker::TakeAddressRecord(std::string_view line, unsigned type) {
  const unsigned count = Field(line, 1, 2);
  unsigned sum = HeaderSum(line);
  for (unsigned k = 0; k <= count; ++k) sum += Field(line, 9 + 2 * k, 2);  // data, then checksum
  TestChecksum(sum);
  if (count != 2) return;
  const std::uint32_t value = (Field(line, 9, 2) << 8) | Field(line, 11, 2);
  base_ = type == ExtendedLinear ? value << 16 : value << 4;
}

void HexRecordTaker::TakeDataRecord(std::string_view line) {
  const unsigned count = Field(line, 1, 2);
  const std::uint64_t start = std::uint64_t{base_} + Field(line, 3, 4);
  if (start + count > std::uint64_t{lastAddress_} + 1) return;  // beyond the chip: ignored whole
  dataLength_ = std::max(dataLength_, static_cast<std::uint32_t>(start + count));
  unsigned sum = HeaderSum(line);
  for (unsigned k = 0; k < count; ++k) {
    const unsigned byte = ByteField(line, 9 + 2 * k);
    fileBuffer_[start + k] = static_cast<std::uint8_t>(byte);
    sum += byte;
  }
  TestChecksum(sum + Field(line, 9 + 2 * count, 2));
}

void HexRecordTaker::TestChecksum(unsigned sumWithChecksum) {
  if ((sumWithChecksum & 0xFF) == 0 || checksumErrorSeen_) return;
  checksumErrorSeen_ = true;
  if (report_) report_();
}

}  // namespace

HexReadResult ReadIntelHex(std::string_view text, std::uint32_t LastAddress, StagingBuffer& FileBuffer,
                           std::uint32_t& DataLength, const ChecksumErrorReport& report) {
  DataLength = 0;
  HexRecordTaker taker(LastAddress, FileBuffer, DataLength, report);
  text = text.substr(0, text.find(EndOfText));  // text mode: nothing after 0x1A is read
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  std::array<char, LineLimit> withoutCr;        // only lines holding a CR are copied
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    if (line.find('\r') != std::string_view::npos) {
      std::size_t length = 0;
      for (char c : line)
        if (c != '\r' && length < withoutCr.size()) withoutCr[length++] = c;
      line = {withoutCr.data(), length};
    }
    if (line.size() >= LineLimit) break;  // ends the reading; the lines before stay
    taker.TakeLine(line);
    if (lineEnd == std::string_view::npos) break;  // last line without a line end
    text.remove_prefix(lineEnd + 1);
  }
  return {FileStatus::Ok, taker.ChecksumErrorSeen()};
}

HexReadResult ReadIntelHexFile(const std::string& path, std::uint32_t LastAddress,
                               StagingBuffer& FileBuffer, std::uint32_t& DataLength,
                               const ChecksumErrorReport& report) {
  std::string text;
  std::size_t lineLength = 0;  // characters of the last line so far, CRs not counted
  // The reading ends at 0x1A or at an over-long line, so nothing past either
  // is taken from the file; ReadIntelHex applies the exact rules to what was
  // taken (the slack lets a byte order mark count as no character).
  const auto take = [&](std::string_view chunk) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      const char c = chunk[i];
      const bool last = c == EndOfText ||
                        (c != '\n' && c != '\r' && ++lineLength >= LineLimit + ByteOrderMark.size());
      if (c == '\n') lineLength = 0;
      if (last) {
        text.append(chunk.substr(0, i));
        return false;
      }
    }
    text.append(chunk);
    return true;
  };
  const FileResult file = ReadFileChunks(path, take);
  if (file.status != FileStatus::Ok) return {file.status, false, file.systemError};
  return ReadIntelHex(text, LastAddress, FileBuffer, DataLength, report);
}

}  // namespace yelk
