// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program run ends after the image's last block holding data, but a serial
// number stamped past that block takes the run to the number's own block: a
// 300-byte program with its number at the top of the chip sends the whole
// chip. Said before the run, so the operator is not left wondering why.
#include <optional>
#include <string>

#include "image/memory_image.h"
#include "image/serial_stamp.h"

namespace yelk::cli {

// "yelkisp-cli: serial number at 07FF0: the run goes to 07FFF, 256 blocks;
// the image's data ends at 0017F". None when the field lies within the
// image's data, or outside the chip (a usage error of its own).
std::optional<std::string> SerialReachNote(const SerialField& field, const MemoryImage& image);

}  // namespace yelk::cli
