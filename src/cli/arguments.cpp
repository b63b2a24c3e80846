// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/arguments.h"

#include <algorithm>
#include <utility>

#include "cli/cli_errors.h"
#include "cli/nearest_name.h"
#include "common/texts.h"

namespace yelk::cli {

// A flag that was given yields an empty string, so only nullopt means the option is absent.
std::optional<std::string> Arguments::Value(std::string_view name) const {
  auto at = options.find(name);
  if (at == options.end()) return std::nullopt;
  return at->second;
}

std::vector<std::string> Arguments::Values(std::string_view name) const {
  auto at = everyValue.find(name);
  return at == everyValue.end() ? std::vector<std::string>{} : at->second;
}

namespace {

// The short forms peers' users type: avrdude's -p and -c differ, stm32flash
// has neither; ours follow the long names.
constexpr std::pair<std::string_view, std::string_view> ShortOptions[] = {{"-p", "--port"}, {"-c", "--chip"}};

// A short form whose long name the command does not allow is refused here. Passed through, "-p"
// would be under three characters and ParseArguments would take it as a positional argument.
std::string LongName(const std::string& arg, std::span<const OptionRule> allowed) {
  for (const auto& [shortName, longName] : ShortOptions) {
    const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const OptionRule& s) { return s.name == longName; });
    if (arg != shortName) continue;
    if (!known) ThrowUsage(text::CliUnknownOption, arg);
    return std::string(longName);
  }
  return arg;
}

[[noreturn]] void ThrowUnknownOption(const std::string& name, std::span<const OptionRule> allowed) {
  std::vector<std::string_view> names;
  for (const OptionRule& rule : allowed) names.push_back(rule.name);
  const auto nearest = NearestName(name, names);
  ThrowUsage(text::CliUnknownOption, nearest ? name + text::CliDidYouMean + *nearest + "?)" : name);
}

}  // namespace

Arguments ParseArguments(std::span<const std::string> args, std::span<const OptionRule> allowed) {
  Arguments parsed;
  bool optionsEnded = false;  // by a bare "--": a file may be named "--x"
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Once a bare "--" has been seen, even "-p" keeps its spelling and is positional.
    const std::string arg = optionsEnded ? args[i] : LongName(args[i], allowed);
    if (arg == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg.size() < 3 || !arg.starts_with("--")) {
      parsed.positional.push_back(arg);
      continue;
    }
    // The split is at the first '=', so "--port=a=b" gives the name "--port" and the value "a=b".
    // Without '=', npos makes substr take the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    auto option = std::find_if(allowed.begin(), allowed.end(), [&](const OptionRule& s) { return s.name == name; });
    if (option == allowed.end()) ThrowUnknownOption(name, allowed);
    std::string value;
    if (equals != std::string::npos) {
      // A flag refuses even an empty value, such as "--name=".
      if (!option->takesValue) ThrowUsage(text::CliUnknownOption, arg);
      value = arg.substr(equals + 1);
    } else if (option->takesValue) {
      if (i + 1 == args.size()) ThrowUsage(text::CliMissingValue, name);
      // The next argument is taken as it stands, even if it begins with "--" or is a short form.
      // Advancing i keeps the loop from parsing it a second time.
      value = args[++i];
    }
    parsed.options[name] = value;
    // A flag adds an empty string each time it is given, so both maps hold the same names.
    parsed.everyValue[name].push_back(value);
  }
  return parsed;
}

void RequirePositional(const Arguments& arguments, std::size_t min, std::size_t max) {
  const std::size_t n = arguments.positional.size();
  if (n < min || n > max) ThrowUsage(text::CliWrongArgumentCount, "");
}

}  // namespace yelk::cli
