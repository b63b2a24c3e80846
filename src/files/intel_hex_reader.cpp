// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/intel_hex_reader.h"

#include "files/whole_file.h"

namespace yelk {

// Turns Intel HEX text into staged bytes: each finished line goes from the line splitter to the
// record taker, whose tallies become the result. Text in memory is fed as one piece, a file chunk
// by chunk, and Finish must come once, after the last piece.
bool IntelHexReader::Feed(std::string_view piece) {
  lines_.Feed(piece);
  std::string_view line;
  while (lines_.NextLine(line)) records_.TakeLine(line);
  return !lines_.Ended();
}

HexReadResult IntelHexReader::Finish() {
  // The tallies below are read only after this, so a final record without a line end still counts.
  records_.TakeLine(lines_.LastLine());
  return {FileStatus::Ok, records_.ChecksumErrorSeen(), 0, records_.Problems(), records_.DamagedRecords(),
          records_.EndsWithEndRecord(), records_.DataPastChip()};
}

HexReadResult ReadIntelHex(std::string_view text, std::uint32_t LastAddress, StagingBuffer& FileBuffer,
                           std::uint32_t& DataLength, const ChecksumErrorReport& report, FileReading reading) {
  IntelHexReader reader(LastAddress, FileBuffer, DataLength, report, reading);
  reader.Feed(text);
  return reader.Finish();
}

HexReadResult ReadIntelHexFile(const std::string& path, std::uint32_t LastAddress,
                               StagingBuffer& FileBuffer, std::uint32_t& DataLength,
                               const ChecksumErrorReport& report, FileReading reading) {
  std::uint32_t length = 0;  // the caller's DataLength changes only for a file read whole
  IntelHexReader reader(LastAddress, FileBuffer, length, report, reading);
  const FileResult file = ReadFileChunks(path, [&reader](std::string_view piece) { return reader.Feed(piece); });
  // Chunks taken before a failed read may already have changed FileBuffer; only DataLength is held
  // back, and the unfinished line is dropped.
  if (file.status != FileStatus::Ok) return {file.status, false, file.systemError, {}, 0, false, {}};
  const HexReadResult result = reader.Finish();
  DataLength = length;
  return result;
}

}  // namespace yelk
