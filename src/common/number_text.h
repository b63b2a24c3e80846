// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number texts used throughout the program. All hex digits are upper case.
#include <cstdint>
#include <string>

namespace yelk {

// "%05hlX": a full 32-bit value as at least five hex digits (00080, 1FFFF, FFFFFF80).
std::string Hex5(std::uint32_t value);
// "%02hX": a byte as two hex digits.
std::string Hex2(std::uint8_t value);
// "%04hX": the low 16 bits as four hex digits.
std::string Hex4(std::uint32_t value);
// "%06d": a count as at least six decimal digits.
std::string Dec6(std::int64_t value);

// Fills the single "%05hlX", "%04hX" or "%d" of one of the program's message
// formats (see texts.h) with a value.
std::string FormatMessage(const char* format, std::int64_t value);

}  // namespace yelk
