// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font of every window: the system's default sans face at the size of
// 8 points on a 96-dpi screen (11 pixels), standing in for "MS Sans Serif",
// which Linux does not have.
#include <QFont>

namespace yelk {

QFont WindowFont();

}  // namespace yelk
