// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/hex_text.h"

#include <array>

#include "common/number_text.h"

namespace yelk {

QString AddressText(std::uint32_t address) { return QString::fromStdString(Hex5(address)); }

QString ByteText(std::uint8_t byte) {
  // Painting the grid asks for these thousands of times; share 256 ready texts.
  static const std::array<QString, 256> texts = [] {
    std::array<QString, 256> t;
    for (int b = 0; b < 256; ++b) t[std::size_t(b)] = QString::fromStdString(Hex2(std::uint8_t(b)));
    return t;
  }();
  return texts[byte];
}

}  // namespace yelk
