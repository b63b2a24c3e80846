// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The binary reader: file offset = staging address.
#include <cstdint>
#include <string>

#include "files/file_status.h"
#include "files/staging_buffer.h"

namespace yelk {

// Reads at most LastAddress + 1 bytes into FileBuffer from address 0 and sets
// DataLength to the number read; a longer file is cut there, and with `past`
// the bytes it has beyond are counted (WholeFile reading). A file that cannot
// be opened or read leaves DataLength as it was.
FileResult ReadBinaryFile(const std::string& path, std::uint32_t LastAddress, StagingBuffer& FileBuffer,
                          std::uint32_t& DataLength, PastChip* past = nullptr);

}  // namespace yelk
