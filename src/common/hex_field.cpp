// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/hex_field.h"

#include "common/hex_digit.h"

namespace yelk {

HexFieldCheck CheckHexField(std::string_view text, std::uint32_t limit) {
  if (text.empty()) return {HexFieldVerdict::Empty, 0};
  // The character check comes first and covers the whole text: "1X" is a
  // format error even though its first digit alone would be a fine value.
  for (char c : text)
    if (HexDigitValue(c) < 0) return {HexFieldVerdict::BadCharacter, 0};
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (char c : text) {
    value = value * 16 + std::uint64_t(HexDigitValue(c));
    if (value > NoHexLimit) tooLarge = true, value = NoHexLimit;
  }
  if (tooLarge || value > limit) return {HexFieldVerdict::OutOfRange, 0};
  return {HexFieldVerdict::Accepted, std::uint32_t(value)};
}

}  // namespace yelk
