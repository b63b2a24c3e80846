// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How every hexadecimal text field of the dialogs judges its text: each
// character must be a hex digit, and the value read from the whole text must
// not exceed the field's limit. Plain C++, so the rule is tested without a
// window; the dialogs add the messages and the put-back.
#include <cstdint>
#include <limits>
#include <string_view>

namespace yelk {

enum class HexFieldVerdict {
  Accepted,      // a value within the limit
  Empty,         // no characters: passes, but names no value
  BadCharacter,  // "Data format error !"
  OutOfRange,    // "Adress out of range !"
};

struct HexFieldCheck {
  HexFieldVerdict verdict = HexFieldVerdict::Empty;
  std::uint32_t value = 0;  // meaningful only when Accepted
};

inline constexpr std::uint32_t NoHexLimit = std::numeric_limits<std::uint32_t>::max();

// Digits 0-9, A-F and a-f only (no blanks, signs or "x"); leading zeros count
// for nothing. A value too large for 32 bits is out of range whatever the limit.
HexFieldCheck CheckHexField(std::string_view text, std::uint32_t limit = NoHexLimit);

}  // namespace yelk
