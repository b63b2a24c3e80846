// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line tool's errors (the production core's, production_errors.h,
// and its own). Commands throw; TranslateErrors is the one place that turns
// an error into its message on stderr and an exit status.
#include <functional>
#include <string>

#include "cli/core_names.h"
#include "production/production_errors.h"

namespace yelk::cli {

// 1: the chip or the link reported a failure, the port could not be opened or
// was lost, or an error no other status names (out of memory); the message
// says which.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitUsage = 2, ExitFile = 3 };

// Not an error: the data still loads, as in the GUI, which shows the message
// and goes on.
void ReportHexChecksumError();

// Runs a command; its errors become a message on stderr and an exit status.
int TranslateErrors(const std::function<int()>& command);

}  // namespace yelk::cli
