// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/hex_record_taker.h"

#include <algorithm>
#include <array>

#include "common/hex_digit.h"

namespace yelk {

namespace {

// Record types the reader tells apart. Any other type goes through the data
// record steps, as the records the writer produces do.
constexpr unsigned EndOfFile = 0x01;
constexpr unsigned ExtendedSegment = 0x02;  // base = value * 16
constexpr unsigned StartSegment = 0x03;
constexpr unsigned ExtendedLinear = 0x04;  // base = value << 16
constexpr unsigned StartLinear = 0x05;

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

// N, both address bytes and T as read: the checksum covers them in every record.
unsigned HeaderSum(std::string_view line) {
  return Field(line, 1, 2) + Field(line, 3, 2) + Field(line, 5, 2) + Field(line, 7, 2);
}

}  // namespace

void HexRecordTaker::TakeLine(std::string_view line) {
  ++lineNumber_;
  if (line.empty() || line.front() != ':') return;
  const unsigned type = Field(line, 7, 2);
  endsWithEndRecord_ = type == EndOfFile;
  // Character 8 == '1' passes the record over (the end record and any 0x?1
  // type). Records after an end record are still read; the end record closes
  // the address context, so a file appended after it starts from base 0.
  if (line.size() > 8 && line[8] == '1') {
    if (wholeFile_) TestWholeRecord(line, type);
    if (type == EndOfFile) base_ = 0;
    return;
  }
  if (type == StartSegment || type == StartLinear) {  // no place in the image
    if (wholeFile_) TestWholeRecord(line, type);
    return;
  }
  if (type == ExtendedSegment || type == ExtendedLinear)
    TakeAddressRecord(line, type);
  else
    TakeDataRecord(line, type);
}

void HexRecordTaker::TestWholeRecord(std::string_view line, unsigned type) {
  const unsigned count = Field(line, 1, 2);
  unsigned sum = HeaderSum(line);
  for (unsigned k = 0; k < count; ++k) sum += Field(line, 9 + 2 * k, 2);
  TestChecksum(line, type, sum, 9 + 2 * count);
}

// A damaged base would put the following records in the wrong place, so it is
// checksum-tested like a data record; as with data, the user is warned and the
// value is still used. Only a 2-byte value is a base at all.
void HexRecordTaker::TakeAddressRecord(std::string_view line, unsigned type) {
  TestWholeRecord(line, type);
  if (Field(line, 1, 2) != 2) return;
  const std::uint32_t value = (Field(line, 9, 2) << 8) | Field(line, 11, 2);
  base_ = type == ExtendedLinear ? value << 16 : value << 4;
}

void HexRecordTaker::TakeDataRecord(std::string_view line, unsigned type) {
  const unsigned count = Field(line, 1, 2);
  const std::uint64_t start = std::uint64_t{base_} + Field(line, 3, 4);
  const std::uint64_t chipEnd = std::uint64_t{lastAddress_} + 1;
  if (start + count > chipEnd) {
    if (!wholeFile_) return;  // beyond the chip: ignored whole
    CountPastChip(std::max(start, chipEnd), start + count);
  }
  const std::uint64_t end = std::min(start + count, chipEnd);  // of the part within the chip
  const std::uint64_t kept = start < end ? end - start : 0;
  if (start < end || start + count == end) dataLength_ = std::max(dataLength_, static_cast<std::uint32_t>(end));
  unsigned sum = HeaderSum(line);
  unsigned k = 0;
  for (; k < kept; ++k) {
    const unsigned byte = ByteField(line, 9 + 2 * k);
    fileBuffer_[start + k] = static_cast<std::uint8_t>(byte);
    sum += byte;
  }
  for (; k < count; ++k) sum += ByteField(line, 9 + 2 * k);  // past the chip: only checked
  TestChecksum(line, type, sum, 9 + 2 * count);
}

void HexRecordTaker::CountPastChip(std::uint64_t from, std::uint64_t to) {
  if (to <= from) return;
  pastChip_.first = pastChip_.bytes == 0 ? from : std::min(pastChip_.first, from);
  pastChip_.bytes += to - from;
}

void HexRecordTaker::TestChecksum(std::string_view line, unsigned type, unsigned sum, std::size_t checksumAt) {
  if (((sum + ByteField(line, checksumAt)) & 0xFF) == 0) return;
  NoteProblem(line, type, sum, checksumAt);
  if (checksumErrorSeen_) return;
  checksumErrorSeen_ = true;
  if (report_) report_();
}

// Only for a record that failed: the first cause a reader of the line can
// see, a character, the line's end, or else the checksum itself.
void HexRecordTaker::NoteProblem(std::string_view line, unsigned type, unsigned sum, std::size_t checksumAt) {
  if (++damagedRecords_ > ListedHexProblems) return;
  HexLineProblem problem;
  problem.line = lineNumber_;
  problem.recordType = type;
  const std::size_t recordEnd = checksumAt + 2;
  const std::size_t scanned = std::min(line.size(), recordEnd);
  std::size_t at = 1;
  while (at < scanned && HexDigitValue(line[at]) >= 0) ++at;
  if (at < scanned) {
    problem.kind = HexLineProblem::Kind::BadCharacter;
    problem.character = line[at];
    problem.column = at + 1;
  } else if (line.size() < recordEnd) {
    problem.kind = HexLineProblem::Kind::ShortLine;
    problem.expected = unsigned(recordEnd);
    problem.found = unsigned(line.size());
  } else {
    problem.expected = (0x100 - (sum & 0xFF)) & 0xFF;
    problem.found = ByteField(line, checksumAt);
  }
  problems_.push_back(problem);
}

}  // namespace yelk
