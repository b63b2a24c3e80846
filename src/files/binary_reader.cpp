// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/binary_reader.h"

#include <algorithm>

#include "files/whole_file.h"

namespace yelk {

// Fills the staging buffer straight from the start of a file and hands the read's status back
// unchanged.
FileResult ReadBinaryFile(const std::string& path, std::uint32_t LastAddress, StagingBuffer& FileBuffer,
                          std::uint32_t& DataLength) {
  // The sum is made in size_t, so with a 64-bit size_t a LastAddress of 0xFFFFFFFF does not wrap
  // to 0.
  const std::size_t capacity = std::min<std::size_t>(std::size_t{LastAddress} + 1, FileBuffer.size());
  std::size_t count = 0;
  const FileResult result = ReadFilePrefix(path, FileBuffer.data(), capacity, count);
  if (result.status == FileStatus::Ok) DataLength = static_cast<std::uint32_t>(count);
  return result;
}

}  // namespace yelk
