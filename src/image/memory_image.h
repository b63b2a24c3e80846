// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory image: a copy of the chip's program memory. It always holds
// 0x20000 bytes whatever the chip; only 0..LastAddress belong to the selected
// chip. Bytes above LastAddress survive a chip change untouched.
#include <array>
#include <cstdint>

#include "image/device_table.h"

namespace yelk {

inline constexpr std::uint32_t ImageSize = 0x20000;
inline constexpr std::uint8_t ErasedByte = 0xFF;

struct MemoryImage {
  std::array<std::uint8_t, ImageSize> Buffer{};  // index = chip address
  std::uint8_t DeviceIndex = 0;                  // 1..6 once a chip is selected
  std::uint32_t LastAddress = 0;                 // 0x7FFF, 0xFFFF or 0x1FFFF

  // Takes row `index` of DeviceTable, or row 1 for any index outside 1..6.
  // Returns the row's status text. Buffer is not touched.
  const char* SelectDevice(int index);
  // All 0x20000 bytes to 0xFF, whatever the chip.
  void Erase();
  std::uint32_t ChipSize() const { return LastAddress + 1; }
};

}  // namespace yelk
