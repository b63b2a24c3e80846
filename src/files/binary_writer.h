// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The binary writer: always the whole image, 131072 bytes, address 0 first.
#include <string>

#include "files/intel_hex_writer.h"

namespace yelk {

FileResult WriteBinaryFile(const std::string& path, ImageBytes buffer);

}  // namespace yelk
