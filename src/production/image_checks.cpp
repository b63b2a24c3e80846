// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/image_checks.h"

#include <algorithm>
#include <charconv>

#include "common/number_text.h"
#include "common/texts.h"
#include "image/image_sums.h"
#include "link/run_extent.h"
#include "production/production_errors.h"

namespace yelk::production {

std::optional<std::uint16_t> ParseExpectedCrc(std::string_view text) {
  // The prefix goes before the length is checked, so "0x1A2B" still has its four digits, while
  // "0x" alone leaves nothing and is refused below.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  // Four hex digits are the most a 16-bit value holds, so the conversion cannot overflow.
  if (text.empty() || text.size() > 4) return std::nullopt;
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars stops at the first character that is no hex digit and still reports success: "12G4"
  // would pass as 0x12 if the end were not compared too.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void CheckApprovedImage(const MemoryImage& image, std::optional<std::uint16_t> expected) {
  if (!expected) return;
  const std::uint16_t crc = ComputeImageSums(image).crc;
  if (crc != *expected)
    throw FileError(text::ImageCrcIs + Hex4(crc) + text::ImageCrcNotExpected + Hex4(*expected) + text::ImageCrcRefused);
}

std::optional<std::string> SerialOverDataNote(const SerialField& field, const MemoryImage& image) {
  // Must come before the iterators, which are built from the field's address and width with no
  // check of their own.
  if (!SerialFieldFits(field, image.LastAddress)) return std::nullopt;
  const auto first = image.Buffer.begin() + field.address;
  const auto last = first + field.width;
  if (std::all_of(first, last, [](std::uint8_t byte) { return byte == ErasedByte; })) return std::nullopt;
  std::string bytes;
  for (auto at = first; at != last; ++at) bytes += (bytes.empty() ? "" : " ") + Hex2(*at);
  // The range text names the last byte, not the one after it: address 0x10 and width 4 end at
  // 0x13.
  return text::SerialOverData + AddressRangeText(field.address, field.address + field.width - 1) +
         text::SerialOverDataBytes + bytes;
}

}  // namespace yelk::production
