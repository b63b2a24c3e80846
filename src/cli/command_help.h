// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help of one command (`yelkisp-cli help program`, `program --help`):
// its synopsis, every option it accepts with one line on each, and an
// example. The options come from the one table of options
// (command_options.h), so the help cannot leave one out.
#include <iosfwd>
#include <string_view>

namespace yelk::cli {

struct CommandHelp {
  std::string_view name;
  const char* usage;    // the command's entry of the whole help
  const char* example;  // one command line
};

void PrintCommandHelp(std::ostream& out, const CommandHelp& command);

// What the help says of an option (value name and text), empty for an
// option it has no line for.
std::string_view OptionValueName(std::string_view command, std::string_view option);
std::string_view OptionText(std::string_view command, std::string_view option);

}  // namespace yelk::cli
