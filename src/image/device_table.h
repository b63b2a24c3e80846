// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six supported chips, each named here and nowhere else. Columns: the
// name (offered by the chip dialog, accepted by the command-line tool's
// --chip and listed in its usage), the highest address (chip size - 1) and
// the status-bar text. Row index 1..6 is the DeviceIndex kept in the settings
// file.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace yelk {

struct DeviceRow {
  const char* name;
  std::uint32_t lastAddress;
  const char* statusText;
};

inline constexpr int DeviceCount = 6;
inline constexpr int DefaultDeviceIndex = 1;

// Indexed by DeviceIndex - 1. Row 2 is offered as "W78LE516" but shown as
// "Układ: W78LE516B": the chip's own naming differs between datasheet pages.
inline constexpr std::array<DeviceRow, DeviceCount> DeviceTable{{
    {"W78E516B", 0xFFFF, "Układ: W78E516B"},
    {"W78LE516", 0xFFFF, "Układ: W78LE516B"},
    {"W78E58B", 0x7FFF, "Układ: W78E58B"},
    {"W78LE58", 0x7FFF, "Układ: W78LE58"},
    {"W78E858", 0x7FFF, "Układ: W78E858"},
    {"W77E532", 0x1FFFF, "Układ: W77E532"},
}};

// The chip with the 128 KiB image, the only one with two 64 KiB banks.
inline constexpr int BankedDeviceIndex = 6;

constexpr bool IsValidDeviceIndex(int index) { return index >= 1 && index <= DeviceCount; }
constexpr const DeviceRow& DeviceAt(int index) { return DeviceTable[static_cast<std::size_t>(index - 1)]; }

// "3" or "W78E58B" (any case) -> 3; nothing for anything else.
std::optional<int> ParseDeviceIndex(std::string_view text);

}  // namespace yelk
