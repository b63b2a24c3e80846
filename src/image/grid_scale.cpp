// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/grid_scale.h"

#include <algorithm>

namespace yelk {

GridScale ScaleForWidth(int w) {
  GridScale s;
  // Truncated toward zero, as a cast of the floating-point product does.
  int byte = static_cast<int>((w - 87) * 0.65 * 0.0625);
  s.byteColumn = std::max(byte, 0);
  s.asciiColumn = std::max(w - 96 - 16 * s.byteColumn, 0);
  s.messageLine = std::max(w - 22, 0);
  s.toolButton = std::max((w - 10) / 6, 0);
  return s;
}

}  // namespace yelk
