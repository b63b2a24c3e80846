// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/production_options.h"

#include <QString>
#include <QSysInfo>
#include <algorithm>
#include <charconv>

#include "cli/cli_errors.h"
#include "common/texts.h"
#include "production/port_identity.h"

namespace yelk::cli {

namespace {

// Turns the parsed arguments into the production options, stopping with a usage error at the first
// rule broken. Combinations that exclude or need each other are checked as the options are read,
// so a rule may only look at fields already filled in. The helpers reject missing ports, empty
// values and malformed numbers, while the rule list is built separately from what the command
// allows.
std::vector<std::string> RequiredPorts(const Arguments& arguments) {
  std::vector<std::string> ports = arguments.Values("--port");
  for (std::string& port : ports) port = PortPath(port);
  if (ports.empty() || std::any_of(ports.begin(), ports.end(), [](const std::string& p) { return p.empty(); }))
    ThrowUsage(text::CliPortRequired, "");
  RefuseSharedDevice(ports);
  return ports;
}

// An absent option passes through as nullopt, so callers can apply a default; one given with an
// empty value is refused.
std::optional<std::string> NonEmptyValue(const Arguments& arguments, std::string_view name) {
  auto value = arguments.Value(name);
  if (value && value->empty()) ThrowUsage(text::CliMissingValue, std::string(name));
  return value;
}

std::uint64_t DecimalNumber(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 with `end` on the
  // x; comparing `end` refuses it. A sign, a leading space or a number above 64 bits fails through
  // `error`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    ThrowUsage(text::OptionBadSerialStart, text);
  return value;
}

}  // namespace

// The flag is true for options read through Value or Values, false for those only tested with Has.
// Reserved passes both serial conditions and so gets all four serial options.
std::vector<OptionRule> ProductionOptionRules(SerialOptions serial, bool autoSockets) {
  std::vector<OptionRule> rules = {{"--port", true}, {"--trace", false},  {"--log", true},
                                   {"--repeat", false}, {"--db", true},     {"--station", true}};
  if (autoSockets) rules.push_back({"--auto", false});
  if (serial != SerialOptions::None) rules.insert(rules.end(), {{"--serial", true}, {"--serial-start", true}});
  if (serial == SerialOptions::Reserved) rules.insert(rules.end(), {{"--serial-file", true}, {"--serial-name", true}});
  return rules;
}

ProductionOptions ParseProductionOptions(const Arguments& arguments) {
  ProductionOptions options;
  options.ports = RequiredPorts(arguments);
  options.trace = arguments.Has("--trace");
  options.repeat = arguments.Has("--repeat");
  options.autoStart = arguments.Has("--auto");
  if (options.autoStart && options.repeat) ThrowUsage(text::CliAutoAndRepeat, "");
  options.log = NonEmptyValue(arguments, "--log");
  options.serialFile = NonEmptyValue(arguments, "--serial-file");
  options.db = NonEmptyValue(arguments, "--db");
  if (options.db && options.serialFile) ThrowUsage(text::OptionSerialFileAndDb, "");
  for (const char* dbOnly : {"--station", "--serial-name"})
    if (arguments.Has(dbOnly) && !options.db) ThrowUsage(text::CliNeedsDb, dbOnly);
  options.station = NonEmptyValue(arguments, "--station").value_or(QSysInfo::machineHostName().toStdString());
  // Falls back to the name the options struct already holds, so the default stays defined there
  // alone.
  options.serialName = NonEmptyValue(arguments, "--serial-name").value_or(options.serialName);
  if (const auto start = arguments.Value("--serial-start")) options.serialStart = DecimalNumber(*start);
  if (const auto field = arguments.Value("--serial")) {
    options.serialField = ParseSerialField(*field);
    if (!options.serialField) ThrowUsage(text::CliBadSerialField, *field);
  } else if (arguments.Has("--serial-start") || options.serialFile) {
    ThrowUsage(text::CliSerialNeedsField, "");
  }
  return options;
}

}  // namespace yelk::cli
