// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Widths of the hex grid's columns, the message line and the toolbar buttons
// for a given outer window width. Plain arithmetic, kept apart from the
// window so that every width can be checked without one.

namespace yelk {

struct GridScale {
  int addressColumn = 50;  // column 0
  int byteColumn = 0;      // each of columns 1..16
  int asciiColumn = 0;     // column 17
  int messageLine = 0;     // Komunikat
  int toolButton = 0;      // each of Tab1..Tab6
};

// Below about 96 pixels the formulas turn negative; every width is then held
// at 0, so a very narrow window shows the address column and nothing else.
GridScale ScaleForWidth(int windowWidth);

}  // namespace yelk
