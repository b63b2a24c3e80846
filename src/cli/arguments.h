// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splits a command's arguments into positional ones and --options (given as
// "--name value" or "--name=value"); anything not allowed is a usage error.
// Every argument after a bare "--" is positional; a lone "-" is one anywhere.
// -p and -c stand for --port and --chip where those are allowed. An unknown
// option's error suggests the nearest allowed one.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yelk::cli {

struct OptionRule {
  std::string_view name;  // with the leading "--"
  bool takesValue;
};

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""; the last one given wins
  std::map<std::string, std::vector<std::string>, std::less<>> everyValue;  // in the order given

  bool Has(std::string_view name) const { return options.find(name) != options.end(); }
  std::optional<std::string> Value(std::string_view name) const;
  // Every value of an option that may be given more than once (--port).
  std::vector<std::string> Values(std::string_view name) const;
};

Arguments ParseArguments(std::span<const std::string> args, std::span<const OptionRule> allowed);

// Throws a usage error unless there are min..max positional arguments.
void RequirePositional(const Arguments& arguments, std::size_t min, std::size_t max);

}  // namespace yelk::cli
