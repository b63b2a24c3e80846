// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/stage_file.h"

#include "files/binary_reader.h"

namespace yelk {

HexReadResult StageFile(const std::string& path, FileKind kind, std::uint32_t LastAddress,
                        StagingBuffer& FileBuffer, std::uint32_t& DataLength,
                        const ChecksumErrorReport& report) {
  PrepareFileBuffer(FileBuffer, LastAddress);
  if (kind == FileKind::Hex) return ReadIntelHexFile(path, LastAddress, FileBuffer, DataLength, report);
  const FileResult read = ReadBinaryFile(path, LastAddress, FileBuffer, DataLength);
  return {read.status, false, read.systemError};
}

}  // namespace yelk
