// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FileBuffer, the open command's staging image: a file is read into it first,
// and the load copy then moves the chosen range into the memory image.
#include <algorithm>
#include <array>
#include <cstdint>

#include "image/memory_image.h"

namespace yelk {

using StagingBuffer = std::array<std::uint8_t, ImageSize>;

// Each run starts from erased bytes in the chip's range; the bytes above
// LastAddress are never read, so they are not prepared either.
inline void PrepareFileBuffer(StagingBuffer& FileBuffer, std::uint32_t LastAddress) {
  std::fill_n(FileBuffer.begin(), std::min<std::uint32_t>(LastAddress, ImageSize - 1) + 1, ErasedByte);
}

}  // namespace yelk
