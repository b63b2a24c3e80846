// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chip's record for the log and the database, and its summary for the
// faces, as its session ended: the same for a round's chip and a socket's.
#include <cstdint>
#include <optional>
#include <string>

#include "image/memory_image.h"
#include "production/chip_log.h"
#include "production/round_view.h"

namespace yelk::production {

class ChipSession;

// `jobImage` is the image before the chip's number went in; `file` the file
// loaded into it.
ChipRecord SessionRecord(const ChipSession& session, const std::string& port, const MemoryImage& jobImage,
                         const std::optional<std::string>& file, std::optional<std::uint64_t> serial);

// The chip's summary as the faces show it; `notLogged` when its log line
// could not be written.
ChipSummary SessionSummary(const ChipSession& session, const std::string& port, std::optional<std::uint64_t> serial,
                           bool notLogged);

}  // namespace yelk::production
