// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the bytes of the image stand in the hex grid, and back: 16 bytes a
// row from address 0. Row 0 is the fixed row of headings, so row r holds
// addresses (r - 1) * 16 to (r - 1) * 16 + 15; column 0 is the fixed address
// column, columns 1 to 16 hold the bytes and column 17 their characters.
// Plain C++, so that the arithmetic is tested without a window.
#include <cstdint>

namespace yelk {

class HexGridLayout {
 public:
  static constexpr std::uint32_t BytesPerRow = 16;
  static constexpr int AddressColumn = 0;
  static constexpr int AsciiColumn = 17;
  static constexpr int ColumnCount = 18;

  // The rows of bytes for a chip of `chipSize` bytes, the fixed row not
  // counted: 2048, 4096 or 8192.
  static constexpr int ByteRows(std::uint32_t chipSize) { return int(chipSize / BytesPerRow); }

  // The row and the byte column of an address.
  static constexpr int RowOf(std::uint32_t address) { return int(address / BytesPerRow) + 1; }
  static constexpr int ColumnOf(std::uint32_t address) { return int(address % BytesPerRow) + 1; }

  // The first address of row `row` (1 or more).
  static constexpr std::uint32_t RowAddress(int row) { return std::uint32_t(row - 1) * BytesPerRow; }
  // The address of the byte cell (column, row). The character column counts
  // as the column after the last byte: it names the next row's first address.
  static constexpr std::uint32_t AddressOf(int column, int row) {
    return RowAddress(row) + std::uint32_t(column - 1);
  }
};

}  // namespace yelk
