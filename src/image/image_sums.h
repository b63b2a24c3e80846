// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte sum and CRC of the chip's part of the image, as the status bar
// shows them.
#include <cstdint>
#include <span>
#include <string>

#include "image/memory_image.h"

namespace yelk {

struct ImageSums {
  std::uint32_t sum = 0;  // plain arithmetic sum; shown modulo 65536
  std::uint16_t crc = 0;
};

// Over Buffer[0..LastAddress].
ImageSums ComputeImageSums(const MemoryImage& image);

// Crc16(bytes), computed eight bytes a step.
std::uint16_t ImageCrc16(std::span<const std::uint8_t> bytes);

std::string SumText(const ImageSums& sums);  // "Suma kontrolna: XXXX"
std::string CrcText(const ImageSums& sums);  // "CRC: XXXX"

}  // namespace yelk
