// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a program run must go for the chip to end up holding the image:
// up to the last block with a byte other than FF. Programming FF leaves a
// flash cell as it is, so the blocks after it need not travel.
#include <cstdint>
#include <span>
#include <string>

#include "image/memory_image.h"

namespace yelk {

// The last address of the image's last block (of BlockSize bytes, within
// 0..LastAddress) that holds a byte other than FF; the first block's last
// address when every byte is FF, since a run always sends its first block.
std::uint32_t LastDataBlockEnd(const MemoryImage& image);
// The same over a chip's bytes from address 0.
std::uint32_t LastDataBlockEnd(std::span<const std::uint8_t> chipBytes);

// "00000–007FF": first and last address, five hex digits or more.
std::string AddressRangeText(std::uint32_t first, std::uint32_t last);
// "00A80–00AFF": the block of BlockSize bytes that holds `address`.
std::string BlockRangeText(std::uint32_t address);

}  // namespace yelk
