// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_kind.h"

#include <algorithm>
#include <cctype>

namespace yelk {

// Compares the last four characters, lowercased, with ".bin"; a shorter name is compared whole and
// so counts as Hex.
FileKind FileKindOfPath(const std::string& path) {
  std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  // tolower is undefined for negative values other than EOF, hence the unsigned char.
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".bin" ? FileKind::Binary : FileKind::Hex;
}

}  // namespace yelk
