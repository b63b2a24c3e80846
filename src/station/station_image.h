// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image a station started with a file programs: the file read afresh
// at each round's start (a rebuilt file is taken at the next round), as the
// command line loads it: a .bin file as binary, any other as Intel HEX, the
// whole file at its own addresses over an erased chip.
#include <string>

#include "image/memory_image.h"

namespace yelk {

// Throws FileError for a file that cannot be read or that is in doubt (a
// checksum error, nothing for the chip, data past its end, a HEX file
// without its end record): a station programs no doubtful file.
MemoryImage LoadStationImage(const std::string& path, int chip);

}  // namespace yelk
