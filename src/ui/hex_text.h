// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hex texts of the grid and the dialogs' fields: an address as "%05hlX"
// and a byte as "%02hX".
#include <QString>
#include <cstdint>

namespace yelk {

QString AddressText(std::uint32_t address);
QString ByteText(std::uint8_t byte);

}  // namespace yelk
