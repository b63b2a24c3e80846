// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial number written into a chip's own copy of the image before it is
// programmed: at an address, a number of bytes wide, as binary (most
// significant byte first, as Keil C51 stores integers, or least significant
// first, as SDCC does) or as ASCII decimal digits padded with zeros.
#include <cstdint>
#include <optional>
#include <string_view>

#include "image/memory_image.h"

namespace yelk {

enum class SerialFormat { BigEndian, LittleEndian, Decimal };

inline constexpr unsigned SerialWidthMax = 8;  // a 64-bit number in binary

struct SerialField {
  std::uint32_t address = 0;
  unsigned width = 1;  // bytes, 1..SerialWidthMax
  SerialFormat format = SerialFormat::BigEndian;
};

// "ADDR:WIDTH:FORMAT": ADDR in hex (0x optional), WIDTH 1..8 in decimal,
// FORMAT be, le or dec. Nothing for anything else.
std::optional<SerialField> ParseSerialField(std::string_view text);

// The largest number the field can hold.
std::uint64_t LargestSerial(const SerialField& field);
// True when every byte of the field lies within 0..lastAddress.
bool SerialFieldFits(const SerialField& field, std::uint32_t lastAddress);

// Writes `number` into the field. False, with the image untouched, when the
// field does not fit the image's chip or the number does not fit the field.
[[nodiscard]] bool StampSerial(const SerialField& field, std::uint64_t number, MemoryImage& image);

}  // namespace yelk
