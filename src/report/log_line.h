// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One line of a --log file (chip_log.h writes them) read back as a result:
// a JSON object with time, chip, file, serial, steps, ok and message; any
// other field is passed over, so that a log of a later version still reads.
// A line that is not that is damaged, and the reason says how.
#include <optional>
#include <string>
#include <string_view>

#include "report/result_record.h"

namespace yelk::report {

// Fills `record` from `line` (its station only when the line names one) and
// returns none; else the reason the line is damaged. `record` is reused from
// line to line, so that its strings keep their room.
std::optional<std::string> ReadLogLine(std::string_view line, ResultRecord& record);

}  // namespace yelk::report
