// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/number_text.h"

#include <cstdio>
#include <cstring>

namespace yelk {

namespace {
template <typename... Args>
std::string Printf(const char* format, Args... args) {
  char text[64];
  // `n` is the length before any truncation, so a result must stay under 64 characters for the
  // copy to remain inside `text`. The longest here, a negative 64-bit decimal, takes 20.
  int n = std::snprintf(text, sizeof text, format, args...);
  return std::string(text, n < 0 ? 0 : static_cast<std::size_t>(n));
}
}  // namespace

std::string Hex5(std::uint32_t value) { return Printf("%05lX", static_cast<unsigned long>(value)); }
std::string Hex2(std::uint8_t value) { return Printf("%02X", static_cast<unsigned>(value)); }
// The width in %04X is only a minimum, so the mask is what limits the result to four digits:
// 0x1A2B3 gives A2B3.
std::string Hex4(std::uint32_t value) { return Printf("%04X", static_cast<unsigned>(value & 0xFFFFu)); }
std::string Dec6(std::int64_t value) { return Printf("%06lld", static_cast<long long>(value)); }

std::string FormatMessage(const char* format, std::int64_t value) {
  struct Placeholder { const char* token; std::string (*render)(std::int64_t); };
  static const Placeholder placeholders[] = {
      {"%05hlX", [](std::int64_t v) { return Hex5(static_cast<std::uint32_t>(v)); }},
      {"%04hX", [](std::int64_t v) { return Hex4(static_cast<std::uint32_t>(v)); }},
      {"%d", [](std::int64_t v) { return std::to_string(v); }},
  };
  // The format is searched as plain text and never passed to snprintf, so a token such as %05hlX
  // need not be a valid printf conversion.
  std::string text(format);
  for (const Placeholder& placeholder : placeholders) {
    // The first token found, in table order, is replaced once and ends the search; a format
    // without a token comes back unchanged.
    if (auto at = text.find(placeholder.token); at != std::string::npos)
      return text.replace(at, std::strlen(placeholder.token), placeholder.render(value));
  }
  return text;
}

}  // namespace yelk
