// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Intel HEX reader: text in, staged bytes and DataLength out. The text is
// taken piece by piece, as a file delivers it, and only the line being read
// is kept, so a file of any size reads in a small, fixed amount of memory.
// The record rules are in hex_record_taker.h, the text-mode lines in
// hex_text_lines.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_status.h"
#include "files/hex_record_taker.h"
#include "files/hex_text_lines.h"
#include "files/staging_buffer.h"

namespace yelk {

struct HexReadResult {
  FileStatus status = FileStatus::Ok;
  bool checksumError = false;  // at least one record had a bad checksum (its bytes are kept)
  int systemError = 0;         // errno of the failed opening or read
  // The first few records with a bad checksum, where they are and why, and
  // how many there were in all.
  std::vector<HexLineProblem> problems;
  std::uint32_t damagedRecords = 0;
  bool endRecord = false;  // the last record is an end record (01)
  PastChip pastChip;       // WholeFile reading; always none for ChipPart
};

// The reader fed piece by piece; any split of a text gives what the whole
// text gives. DataLength is set to 0 at once and follows the records taken.
class IntelHexReader {
 public:
  IntelHexReader(std::uint32_t LastAddress, StagingBuffer& FileBuffer, std::uint32_t& DataLength,
                 ChecksumErrorReport report = {}, FileReading reading = FileReading::ChipPart)
      : records_(LastAddress, FileBuffer, DataLength, std::move(report), reading) {}

  // Takes the next piece of the text; false once nothing more of the text
  // counts (0x1A, an over-long line), so the caller need not read on.
  bool Feed(std::string_view piece);
  // Takes the last line, which had no line end.
  HexReadResult Finish();

 private:
  HexTextLines lines_;
  HexRecordTaker records_;
};

// Reads `text` as the content of a file opened in text mode.
HexReadResult ReadIntelHex(std::string_view text, std::uint32_t LastAddress, StagingBuffer& FileBuffer,
                           std::uint32_t& DataLength, const ChecksumErrorReport& report = {},
                           FileReading reading = FileReading::ChipPart);

// The same for a file, read only as far as the text counts. A file that cannot
// be opened or read leaves DataLength as it was.
HexReadResult ReadIntelHexFile(const std::string& path, std::uint32_t LastAddress,
                               StagingBuffer& FileBuffer, std::uint32_t& DataLength,
                               const ChecksumErrorReport& report = {}, FileReading reading = FileReading::ChipPart);

}  // namespace yelk
