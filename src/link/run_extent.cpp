// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/run_extent.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "link/frame.h"

namespace yelk {

// Finds where a program run may stop and formats address ranges for display. The image overload
// narrows the buffer to the chip's bytes and passes them to the span overload, which searches
// backwards for the last byte that is not erased and rounds up to the end of its block.
std::uint32_t LastDataBlockEnd(const MemoryImage& image) {
  const std::uint32_t chipBytes = std::min<std::uint32_t>(image.ChipSize(), ImageSize);
  return LastDataBlockEnd(std::span<const std::uint8_t>(image.Buffer).first(chipBytes));
}

std::uint32_t LastDataBlockEnd(std::span<const std::uint8_t> chipBytes) {
  const auto begin = chipBytes.begin();
  const auto end = chipBytes.end();
  const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(begin),
                                 [](std::uint8_t byte) { return byte != ErasedByte; });
  // base() points one past the byte found, hence the - 1. With no such byte the address is 0,
  // which selects the first block.
  const std::uint32_t address = last == std::make_reverse_iterator(begin) ? 0 : std::uint32_t(last.base() - begin - 1);
  // With blocks of 80 hex bytes, address 00A90 rounds down to 00A80 and gives 00AFF.
  return address / BlockSize * BlockSize + (BlockSize - 1);
}

std::string AddressRangeText(std::uint32_t first, std::uint32_t last) {
  char text[32];
  std::snprintf(text, sizeof text, "%05X\u2013%05X", unsigned(first), unsigned(last));
  return text;
}

std::string BlockRangeText(std::uint32_t address) {
  const std::uint32_t first = address / BlockSize * BlockSize;
  return AddressRangeText(first, first + BlockSize - 1);
}

}  // namespace yelk
