// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chip commands' production-line options: --port given more than once,
// --serial with --serial-start or --serial-file (or --db and --serial-name),
// --log, --db with --station, and --repeat. All syntax is checked before any
// file is read or any port opened.
#include <vector>

#include "cli/arguments.h"
#include "production/run_options.h"

namespace yelk::cli {

// Which serial options a command takes: program all of them; verify
// --serial and --serial-start (to check chips of known numbers), as handing
// out numbers belongs to programming; erase, blank and run none.
enum class SerialOptions { None, Known, Reserved };

// `autoSockets`: the command takes --auto (program, verify, erase, blank).
std::vector<OptionRule> ProductionOptionRules(SerialOptions serial, bool autoSockets);

// Throws a usage error for a missing --port, a device named twice (the same
// name, or two names of one device), a malformed --serial or --serial-start,
// a serial option without --serial, --serial-file with --db, --station
// or --serial-name without --db, or --auto with --repeat.
production::ProductionOptions ParseProductionOptions(const Arguments& arguments);

}  // namespace yelk::cli
