// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/binary_reader.h"

#include <algorithm>

#include "files/whole_file.h"

namespace yelk {

// Reads the start of a file through ReadFilePrefix and passes the counts on only when that
// succeeds, so a failure leaves DataLength and *past untouched.
FileResult ReadBinaryFile(const std::string& path, std::uint32_t LastAddress, StagingBuffer& FileBuffer,
                          std::uint32_t& DataLength, PastChip* past) {
  // LastAddress is inclusive: 0x1FFFF allows 131072 bytes, or fewer if the buffer is smaller.
  const std::size_t capacity = std::min<std::size_t>(std::size_t{LastAddress} + 1, FileBuffer.size());
  std::size_t count = 0;
  RestOfFile rest{PastChipCountLimit};
  const FileResult result = ReadFilePrefix(path, FileBuffer.data(), capacity, count, past ? &rest : nullptr);
  if (result.status != FileStatus::Ok) return result;
  DataLength = static_cast<std::uint32_t>(count);
  // The second value, first, is capacity even when nothing lies beyond it, so test bytes before
  // using it.
  if (past) *past = {rest.bytes, capacity, rest.bytes >= PastChipCountLimit};
  return result;
}

}  // namespace yelk
