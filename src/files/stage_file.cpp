// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/stage_file.h"

#include "files/binary_reader.h"

namespace yelk {

// Stages a HEX or binary file in a buffer of its own and returns it even when reading failed, so
// callers must check read.status.
StagedFile StageFile(const std::string& path, FileKind kind, std::uint32_t lastAddress,
                     const ChecksumErrorReport& report, FileReading reading) {
  StagedFile file;
  file.kind = kind;
  // Comes before the read, so that addresses the file skips hold the erased value.
  PrepareFileBuffer(*file.bytes, lastAddress);
  if (kind == FileKind::Hex) {
    file.read = ReadIntelHexFile(path, lastAddress, *file.bytes, file.dataLength, report, reading);
  } else {
    PastChip past;
    // Bytes past the chip are asked for only in a WholeFile reading.
    const FileResult read = ReadBinaryFile(path, lastAddress, *file.bytes, file.dataLength,
                                           reading == FileReading::WholeFile ? &past : nullptr);
    file.read = {read.status, false, read.systemError, {}, 0, false, past};
  }
  return file;
}

}  // namespace yelk
