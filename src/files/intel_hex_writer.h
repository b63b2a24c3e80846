// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Intel HEX writer: one 16-byte data record per row of the whole image
// that is not all 0xFF, CR LF after each, the end record last with no line end.
#include <span>
#include <string>

#include "files/file_status.h"
#include "image/memory_image.h"

namespace yelk {

using ImageBytes = std::span<const std::uint8_t, ImageSize>;

// Record addresses hold the low 16 bits of the row address; the rows from
// 0x10000 up follow one extended linear address record (upper half 0001), so
// an image with nothing above 0xFFFF gives exactly the classic 16-bit file.
std::string FormatIntelHex(ImageBytes buffer);

FileResult WriteIntelHexFile(const std::string& path, ImageBytes buffer);

}  // namespace yelk
