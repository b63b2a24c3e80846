// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The value of one hex digit, for every reader of hex text (the dialogs'
// fields, the HEX file reader). A table keeps the per-digit cost of a large
// HEX file to one look-up.
#include <array>

namespace yelk {

namespace detail {

constexpr std::array<signed char, 256> MakeHexDigitTable() {
  std::array<signed char, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) table['A' + i] = table['a' + i] = static_cast<signed char>(10 + i);
  return table;
}

inline constexpr std::array<signed char, 256> HexDigitTable = MakeHexDigitTable();

}  // namespace detail

// 0..15 for 0-9, A-F and a-f; -1 for any other character.
constexpr int HexDigitValue(char c) { return detail::HexDigitTable[static_cast<unsigned char>(c)]; }

}  // namespace yelk
