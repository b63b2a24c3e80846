// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table printed after a round on several ports: port, serial number (when
// the round stamps them), result message and seconds, one row per chip, then
// the count of chips that succeeded and failed.
#include <iosfwd>
#include <vector>

#include "production/round_view.h"

namespace yelk::cli {

void PrintSummary(std::ostream& out, const std::vector<ChipSummary>& chips);

}  // namespace yelk::cli
