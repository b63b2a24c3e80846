// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the production faces check about a round's image before any byte is
// sent: that it is the approved firmware (its CRC, as `yelkisp-cli sum`
// prints it, before any serial number is stamped), and whether the serial
// field lies over the image's data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/memory_image.h"
#include "image/serial_stamp.h"

namespace yelk::production {

// 1 to 4 hex digits, 0x optional; none for anything else.
std::optional<std::uint16_t> ParseExpectedCrc(std::string_view text);

// Throws FileError when the image's CRC is not `expected` (nothing when no
// CRC is expected).
void CheckApprovedImage(const MemoryImage& image, std::optional<std::uint16_t> expected);

// The field's bytes in the image when one of them is data (not FF), so that
// the number would overwrite it: "the serial field 00010–00013 lies over the
// image's data; ...: 12 34 00 00", in the process's language. None when the
// field holds only FF or lies outside the chip (a usage error of its own).
std::optional<std::string> SerialOverDataNote(const SerialField& field, const MemoryImage& image);

}  // namespace yelk::production
