// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/json_text.h"

#include <cstdint>
#include <cstdio>

namespace yelk {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    // `smallest` is the lowest code point that needs this many bytes, so the final test can reject
    // overlong forms. Leads C0 and C1 are left out because they could only encode values below
    // 0x80.
    length = 2, code = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid; testing this first keeps the loop
  // from reading past the view.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // For example, E0 80 80 gives 0, below 0x800, and F4 90 80 80 gives 0x110000, above the limit;
  // both return 0.
  return code < smallest || surrogate || code > 0x10FFFF ? 0 : length;
}

void AppendAscii(std::string& json, char c) {
  switch (c) {
    case '"': json += "\\\""; return;
    case '\\': json += "\\\\"; return;
    case '\b': json += "\\b"; return;
    case '\f': json += "\\f"; return;
    case '\n': json += "\\n"; return;
    case '\r': json += "\\r"; return;
    case '\t': json += "\\t"; return;
    default: break;
  }
  if (std::uint8_t(c) < 0x20) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
    json += escaped;
  } else {
    json += c;
  }
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  json.reserve(text.size() + 2);
  while (!text.empty()) {
    // Length 1 can only mean ASCII, since the helper returns 0 or 2 to 4.
    const std::size_t length = std::uint8_t(text[0]) < 0x80 ? 1 : Utf8SequenceLength(text);
    if (length == 0) {
      json += "\\ufffd";
      text.remove_prefix(1);
    } else if (length == 1) {
      AppendAscii(json, text[0]);
      text.remove_prefix(1);
    } else {
      json.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return json + "\"";
}

}  // namespace yelk
