// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file "YelkISP.cfg": four text lines (header, port number, chip
// index, directory of the last opened file), read once at start-up and
// written once at close.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yelk {

struct Settings {
  std::uint8_t PortNum = 0;      // 1..4 stand for COM1..COM4; anything else is no port
  std::uint8_t DeviceIndex = 0;  // 0 when the file could not be opened
  std::optional<std::string> InitialDir;  // unset when the file could not be opened
};

struct SettingsRead {
  Settings settings;
  bool opened = false;
};

// Longest line the reader keeps of lines 1 to 3; a longer line is cut and ends
// the reading. The directory line (4) is read whole, as it is written.
inline constexpr std::size_t SettingsLineLimit = 99;

SettingsRead ReadSettings(const std::string& path);
// The same rules over the file's bytes.
Settings ParseSettings(std::string_view content);

// Writes the four lines with CR LF line ends. `lastOpenedFile` is the open
// dialog's current file name; line 4 is its directory part. Returns false when
// the file could not be written (the caller reports nothing).
bool WriteSettings(const std::string& path, const Settings& settings,
                   std::string_view lastOpenedFile);

// Everything up to and including the last directory separator; empty when
// there is none.
std::string DirectoryPart(std::string_view fileName);

}  // namespace yelk
