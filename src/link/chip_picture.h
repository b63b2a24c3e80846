// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chip dialog's picture: a 40-pin DIP package, drawn when the dialog is made.
#include <QPixmap>

namespace yelk {

QPixmap ChipPicture();

}  // namespace yelk
