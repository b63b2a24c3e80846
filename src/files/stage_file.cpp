// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/stage_file.h"

#include "files/binary_reader.h"

namespace yelk {

// Prepares a fresh staging image, lets the reader for the given kind fill it and set the data
// length, and brings both readers' outcomes into one result type.
StagedFile StageFile(const std::string& path, FileKind kind, std::uint32_t lastAddress,
                     const ChecksumErrorReport& report) {
  StagedFile file;
  PrepareFileBuffer(*file.bytes, lastAddress);
  if (kind == FileKind::Hex) {
    file.read = ReadIntelHexFile(path, lastAddress, *file.bytes, file.dataLength, report);
  } else {
    const FileResult read = ReadBinaryFile(path, lastAddress, *file.bytes, file.dataLength);
    file.read = {read.status, false, read.systemError, {}, 0};
  }
  // A failed read is returned as well; its status is in read.
  return file;
}

}  // namespace yelk
