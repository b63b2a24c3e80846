// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first stage of the open command: prepare FileBuffer and read a file of
// the chosen kind into it.
#include <cstdint>
#include <string>

#include "files/intel_hex_reader.h"

namespace yelk {

// For a binary file checksumError is always false.
HexReadResult StageFile(const std::string& path, FileKind kind, std::uint32_t LastAddress,
                        StagingBuffer& FileBuffer, std::uint32_t& DataLength,
                        const ChecksumErrorReport& report = {});

}  // namespace yelk
