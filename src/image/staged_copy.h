// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load copy: a chosen range of a file's staged bytes into the memory
// image, after the image is erased if so chosen. The window's load dialog and
// the command line's options make the choice; the staging is the files'.
#include <cstdint>
#include <span>

#include "image/memory_image.h"

namespace yelk {

// What the load dialog (or the command line's options) chose.
struct LoadChoice {
  bool eraseFirst = true;  // erase 0..LastAddress first
  std::uint32_t first = 0;  // the staged range first..last
  std::uint32_t last = 0;
  std::uint32_t offset = 0;  // where in the image (or the bank) the range goes
  bool bank1 = false;  // only counts on the 128 KiB chip
};

inline constexpr std::uint32_t BankSize = 0x10000;

// What a copy did: the bytes it wrote, the erase included (none when first >
// last), and the address it brings into view: bank 1's first target address
// on the 128 KiB chip, address 0 for any other load.
struct StagedCopy {
  std::uint32_t first = 1;
  std::uint32_t last = 0;
  std::uint32_t shownAddress = 0;
};

// Copies staged byte `choice.first + k` to image address `target + k` while
// the source is within choice.last, the staged data and the chip, and the
// target within the chip. target = offset, plus one bank for bank 1 on the
// 128 KiB chip.
StagedCopy CopyStagedRange(const LoadChoice& choice, std::span<const std::uint8_t> staged, MemoryImage& image);

}  // namespace yelk
