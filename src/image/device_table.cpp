// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/device_table.h"

#include <algorithm>
#include <cctype>

namespace yelk {

// Maps a chip given as text to its 1-based table row: one digit from 1 to DeviceCount, or a whole
// name in any case. Lengths must match too, so "W78E5" or an empty text gives nullopt.
std::optional<int> ParseDeviceIndex(std::string_view text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + DeviceCount) return text[0] - '0';
  auto sameLetters = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
  };
  for (int i = 1; i <= DeviceCount; ++i)
    if (sameLetters(text, DeviceAt(i).name)) return i;
  return std::nullopt;
}

}  // namespace yelk
