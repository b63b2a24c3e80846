// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Crc16: the CCITT polynomial 0x1021, non-reflected, no final XOR, in the form
// where each byte enters the low end of the register *after* the table step
// (so Crc16(M) equals CRC-16/XMODEM of M followed by two zero bytes).
// The image checksum and the link frames share it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace yelk {

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i << 8;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x8000u) ? ((r << 1) ^ 0x1021u) : (r << 1);
    table[i] = static_cast<std::uint16_t>(r);
  }
  return table;
}

inline constexpr std::array<std::uint16_t, 256> Crc16Table = MakeCrc16Table();

// One register step: shift the register a byte left through the table, then
// bring the new byte in at the low end.
constexpr std::uint16_t Crc16Step(std::uint16_t r, std::uint8_t b) {
  return static_cast<std::uint16_t>(((r << 8) & 0xFFFFu) ^ Crc16Table[r >> 8] ^ b);
}

constexpr std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t start = 0) {
  std::uint16_t r = start;
  for (std::uint8_t b : bytes) r = Crc16Step(r, b);
  return r;
}

}  // namespace yelk
