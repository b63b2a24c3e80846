// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/production_options.h"

#include <sys/stat.h>

#include <QSysInfo>
#include <algorithm>
#include <charconv>
#include <filesystem>

#include "cli/cli_errors.h"
#include "common/texts.h"
#include "link/port_naming.h"

namespace yelk::cli {

namespace {

// A value that names an existing file is that file, "A" as well as "./A",
// before COM1..COM4 and a device's bare name under /dev are considered.
std::string PortPath(const std::string& port) {
  std::error_code error;
  if (port.empty() || !std::filesystem::exists(port, error)) return port;
  const std::filesystem::path absolute = std::filesystem::absolute(port, error);
  return error ? port : absolute.lexically_normal().string();
}

// The device a port name opens: COM1..COM4 as the serial adapter maps them.
std::string DevicePath(const std::string& port) {
  if (port.size() == 4 && (port.rfind("COM", 0) == 0 || port.rfind("com", 0) == 0) && port[3] >= '1' &&
      port[3] <= '4')
    return DeviceForPort(unsigned(port[3] - '0')).toStdString();
  return port;
}

// Two names of one device (a link in /dev/serial/by-id and the tty it points
// to, a copy of the device node) open one chip twice: the device number of a
// character device, else the file itself, tells them apart. A name that
// cannot be looked at is only the same as itself.
bool SameDevice(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  if (::stat(DevicePath(a).c_str(), &first) != 0 || ::stat(DevicePath(b).c_str(), &second) != 0) return false;
  if (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode)) return first.st_rdev == second.st_rdev;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::vector<std::string> RequiredPorts(const Arguments& arguments) {
  std::vector<std::string> ports = arguments.Values("--port");
  for (std::string& port : ports) port = PortPath(port);
  if (ports.empty() || std::any_of(ports.begin(), ports.end(), [](const std::string& p) { return p.empty(); }))
    ThrowUsage(text::CliPortRequired, "");
  for (auto port = ports.begin(); port != ports.end(); ++port) {
    if (std::find(ports.begin(), port, *port) != port) ThrowUsage(text::CliPortTwice, *port);
    for (auto earlier = ports.begin(); earlier != port; ++earlier)
      if (SameDevice(*earlier, *port)) ThrowUsage(text::CliPortTwice, *earlier + " = " + *port);
  }
  return ports;
}

std::optional<std::string> NonEmptyValue(const Arguments& arguments, std::string_view name) {
  auto value = arguments.Value(name);
  if (value && value->empty()) ThrowUsage(text::CliMissingValue, std::string(name));
  return value;
}

std::uint64_t DecimalNumber(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    ThrowUsage(text::CliBadSerialStart, text);
  return value;
}

}  // namespace

std::vector<OptionRule> ProductionOptionRules(SerialOptions serial) {
  std::vector<OptionRule> rules = {{"--port", true}, {"--trace", false},  {"--log", true},
                                   {"--repeat", false}, {"--db", true},     {"--station", true}};
  if (serial != SerialOptions::None) rules.insert(rules.end(), {{"--serial", true}, {"--serial-start", true}});
  if (serial == SerialOptions::Reserved) rules.insert(rules.end(), {{"--serial-file", true}, {"--serial-name", true}});
  return rules;
}

ProductionOptions ParseProductionOptions(const Arguments& arguments) {
  ProductionOptions options;
  options.ports = RequiredPorts(arguments);
  options.trace = arguments.Has("--trace");
  options.repeat = arguments.Has("--repeat");
  options.log = NonEmptyValue(arguments, "--log");
  options.serialFile = NonEmptyValue(arguments, "--serial-file");
  options.db = NonEmptyValue(arguments, "--db");
  if (options.db && options.serialFile) ThrowUsage(text::CliSerialFileAndDb, "");
  for (const char* dbOnly : {"--station", "--serial-name"})
    if (arguments.Has(dbOnly) && !options.db) ThrowUsage(text::CliNeedsDb, dbOnly);
  options.station = NonEmptyValue(arguments, "--station").value_or(QSysInfo::machineHostName().toStdString());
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
