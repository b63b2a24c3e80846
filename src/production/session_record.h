// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chip's record for the log and the database, as its session ended: the
// same for a round's chip and for a socket's.
#include <cstdint>
#include <optional>
#include <string>

#include "image/memory_image.h"
#include "production/chip_log.h"

namespace yelk::production {

class ChipSession;

// `jobImage` is the image before the chip's number went in; `file` the file
// loaded into it.
ChipRecord SessionRecord(const ChipSession& session, const std::string& port, const MemoryImage& jobImage,
                         const std::optional<std::string>& file, std::optional<std::uint64_t> serial);

}  // namespace yelk::production
