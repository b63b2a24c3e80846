// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options each command takes: one table, read by the commands when they
// parse their arguments and by the test that holds the bash completion to it.
#include <string_view>
#include <vector>

#include "cli/arguments.h"

namespace yelk::cli {

// The commands in the order --help lists them.
inline constexpr std::string_view CommandNames[] = {"sum",   "convert", "program", "verify", "erase",
                                                    "blank", "run",     "ports",   "report"};

// Every long option `command` accepts (-p and -c stand for two of them);
// empty for an unknown command.
std::vector<OptionRule> OptionsOf(std::string_view command);

}  // namespace yelk::cli
