// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/intel_hex_writer.h"

#include <algorithm>
#include <string_view>

#include "files/safe_file_write.h"

namespace yelk {

namespace {

// Turns the memory image into HEX text row by row, then passes the finished text to the file
// write, so no file is touched while formatting.
constexpr std::uint32_t RowSize = 16;
// 1 + 2 * (1 + 2 + 1 + 16 + 1) = 43; the line end is not counted.
constexpr std::size_t RecordLength = 43;  // ":10" AAAA "00" 32 data digits, checksum
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view UpperBankRecord = ":020000040001F9";  // base 0x10000
constexpr std::string_view EndRecord = ":00000001FF";
constexpr char HexDigits[] = "0123456789ABCDEF";

// Returns the position after the two digits, so nested calls write from the innermost outwards.
char* PutByte(char* out, unsigned byte) {
  out[0] = HexDigits[(byte >> 4) & 0xF];
  out[1] = HexDigits[byte & 0xF];
  return out + 2;
}

// The row must hold exactly RowSize bytes, as the count field and the record length are fixed.
void AppendDataRecord(std::string& out, std::uint32_t address, std::span<const std::uint8_t> row) {
  char record[RecordLength];
  const unsigned high = (address >> 8) & 0xFF, low = address & 0xFF;
  unsigned sum = RowSize + high + low;
  record[0] = ':';
  char* at = PutByte(PutByte(PutByte(PutByte(record + 1, RowSize), high), low), 0x00);
  for (std::uint8_t byte : row) {
    at = PutByte(at, byte);
    sum += byte;
  }
  // Sixteen zero bytes at address 0 sum to 0x10 and give F0; the outer mask turns 0x100 into 0.
  PutByte(at, (0x100 - (sum & 0xFF)) & 0xFF);
  out.append(record, RecordLength);
  out.append(LineEnd);
}

}  // namespace

std::string FormatIntelHex(ImageBytes buffer) {
  std::string out;
  // Enough for an image with no erased row, so appending never reallocates.
  out.reserve((ImageSize / RowSize) * (RecordLength + LineEnd.size()) + UpperBankRecord.size() +
              LineEnd.size() + EndRecord.size());
  bool upperBankAnnounced = false;
  for (std::uint32_t address = 0; address < ImageSize; address += RowSize) {
    auto row = buffer.subspan(address, RowSize);
    if (std::all_of(row.begin(), row.end(), [](std::uint8_t b) { return b == ErasedByte; })) continue;
    // Erased rows were skipped above, so the base record appears only when an upper row has data.
    if (address >= 0x10000 && !upperBankAnnounced) {
      out.append(UpperBankRecord).append(LineEnd);
      upperBankAnnounced = true;
    }
    AppendDataRecord(out, address & 0xFFFF, row);
  }
  out.append(EndRecord);
  return out;
}

FileResult WriteIntelHexFile(const std::string& path, ImageBytes buffer) {
  const std::string text = FormatIntelHex(buffer);
  return WriteWholeFileSafely(
      path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace yelk
