// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --serial-file: a text file holding the next free serial number, one decimal
// line. A round's numbers are reserved in it, with the safe save, before any
// chip is touched, so that no crash or power cut hands out a number twice.
#include <cstdint>
#include <optional>
#include <string>

namespace yelk::cli {

// The number in the file; nothing when there is no such file yet. Throws
// FileError when it cannot be read or holds anything but a number.
std::optional<std::uint64_t> ReadNextSerial(const std::string& path);

// Writes `nextFree` as the file's new content. Throws FileError when the
// file could not be saved; the old content then stays.
void ReserveSerials(const std::string& path, std::uint64_t nextFree);

}  // namespace yelk::cli
