#pragma once
// The Intel HEX reader: text in, staged bytes and DataLength out. The record
// grammar is deliberately forgiving (see intel_hex_reader.cpp); a file that
// the writer produced always reads back exactly.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/file_status.h"
#include "files/staging_buffer.h"

namespace yelk {

// Called at the moment the first record with a bad checksum is met, while the
// reading waits; later bad records of the same text call nothing.
using ChecksumErrorReport = std::function<void()>;

struct HexReadResult {
  FileStatus status = FileStatus::Ok;
  bool checksumError = false;  // at least one record had a bad checksum (its bytes are kept)
  int systemError = 0;         // errno of the failed opening or read
};

// Reads `text` as the content of a file opened in text mode. Sets DataLength
// to 0, then to the end address of the highest accepted record. Records that
// would end above LastAddress + 1 are ignored whole.
HexReadResult ReadIntelHex(std::string_view text, std::uint32_t LastAddress, StagingBuffer& FileBuffer,
                           std::uint32_t& DataLength, const ChecksumErrorReport& report = {});

// The same for a file. A file that cannot be opened or read leaves DataLength
// as it was.
HexReadResult ReadIntelHexFile(const std::string& path, std::uint32_t LastAddress,
                               StagingBuffer& FileBuffer, std::uint32_t& DataLength,
                               const ChecksumErrorReport& report = {});

}  // namespace yelk
