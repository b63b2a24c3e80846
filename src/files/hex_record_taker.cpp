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

}  // namespace yelk
