// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of the window's file filter (text::FileFilter), numbered from 1
// as the file dialogs number them, and the file kind each one stands for.
#include "files/file_status.h"

namespace yelk {

inline constexpr int HexFilter = 1;     // "HEX Files"
inline constexpr int BinaryFilter = 2;  // "BINARY Files"; 3, "All Files", means binary too

inline FileKind KindOfFilter(int filterIndex) { return filterIndex == HexFilter ? FileKind::Hex : FileKind::Binary; }
inline int FilterOfKind(FileKind kind) { return kind == FileKind::Hex ? HexFilter : BinaryFilter; }

}  // namespace yelk
