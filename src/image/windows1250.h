// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes shown as characters: the grid's ASCII column and the edit dialog read
// every byte as a Windows-1250 (Central European) character.
#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

namespace yelk {

// The byte as a Windows-1250 character; the five bytes the code page leaves
// unassigned come out as the C1 control of the same number.
QChar Windows1250Char(std::uint8_t byte);
// The text the grid and the edit dialog show for a byte: its character, or
// "." for 0x00.
QString ByteAsChar(std::uint8_t byte);
// The byte that stands for a typed character; none for a character the code
// page does not have.
std::optional<std::uint8_t> Windows1250Byte(QChar character);

}  // namespace yelk
