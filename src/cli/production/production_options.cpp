// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/production/production_options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "cli/cli_errors.h"
#include "cli/production/serial_file.h"
#include "common/texts.h"

namespace yelk::cli {

namespace {

// A value that names an existing file is that file, "A" as well as "./A",
// before COM1..COM4 and a device's bare name under /dev are considered.
std::string PortPath(const std::string& port) {
  // With an error_code the file system calls report failure instead of throwing, and the value is
  // then used as given.
  std::error_code error;
  if (port.empty() || !std::filesystem::exists(port, error)) return port;
  const std::filesystem::path absolute = std::filesystem::absolute(port, error);
  // The path is tidied as text only: in /dev, "./ttyUSB0" becomes "/dev/ttyUSB0", but symbolic
  // links are not followed.
  return error ? port : absolute.lexically_normal().string();
}

std::vector<std::string> RequiredPorts(const Arguments& arguments) {
  std::vector<std::string> ports = arguments.Values("--port");
  // Must come before the search for duplicates, so that two spellings of one existing file count
  // as the same port.
  for (std::string& port : ports) port = PortPath(port);
  if (ports.empty() || std::any_of(ports.begin(), ports.end(), [](const std::string& p) { return p.empty(); }))
    ThrowUsage(text::CliPortRequired, "");
  // Looks for each port among those before it. For A, B, A the search for the third stops at the
  // first, which is not its own place, so A is reported as given twice.
  for (auto port = ports.begin(); port != ports.end(); ++port)
    if (std::find(ports.begin(), port, *port) != port) ThrowUsage(text::CliPortTwice, *port);
  return ports;
}

std::uint64_t DecimalNumber(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // Signs, blanks, trailing characters and numbers above 64 bits are all refused: "12a" stops at
  // the a.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    ThrowUsage(text::CliBadSerialStart, text);
  return value;
}

}  // namespace

std::vector<OptionSpec> ProductionOptionSpecs(SerialOptions serial) {
  std::vector<OptionSpec> specs = {{"--port", true}, {"--trace", false}, {"--log", true}, {"--repeat", false}};
  // The serial options are added in steps: None has neither of these, and only Reserved also gets
  // --serial-file.
  if (serial != SerialOptions::None) specs.insert(specs.end(), {{"--serial", true}, {"--serial-start", true}});
  if (serial == SerialOptions::Reserved) specs.push_back({"--serial-file", true});
  return specs;
}

ProductionOptions ParseProductionOptions(const Arguments& arguments) {
  ProductionOptions options;
  options.ports = RequiredPorts(arguments);
  options.trace = arguments.Has("--trace");
  options.repeat = arguments.Has("--repeat");
  options.log = arguments.Value("--log");
  // An empty value, as from an unset shell variable, is treated as a missing one.
  if (options.log && options.log->empty()) ThrowUsage(text::CliMissingValue, "--log");
  options.serialFile = arguments.Value("--serial-file");
  if (options.serialFile && options.serialFile->empty()) ThrowUsage(text::CliMissingValue, "--serial-file");
  if (const auto start = arguments.Value("--serial-start")) options.serialStart = DecimalNumber(*start);
  if (const auto field = arguments.Value("--serial")) {
    options.serialField = ParseSerialField(*field);
    if (!options.serialField) ThrowUsage(text::CliBadSerialField, *field);
  } else if (arguments.Has("--serial-start") || options.serialFile) {
    ThrowUsage(text::CliSerialNeedsField, "");
  }
  return options;
}

std::optional<SerialPlan> PlanSerials(const ProductionOptions& options, const MemoryImage& image) {
  if (!options.serialField) return std::nullopt;
  if (!SerialFieldFits(*options.serialField, image.LastAddress)) ThrowUsage(text::CliSerialPastChip, "");
  SerialPlan plan{*options.serialField, options.serialStart, options.serialFile};
  // A number read from the serial file takes the place of --serial-start, which counts only when
  // the file yields none.
  if (plan.file) plan.next = ReadNextSerial(*plan.file).value_or(plan.next);
  // One number is needed per port, and RequiredPorts has made sure there is at least one port.
  CheckRoundNumbers(plan, options.ports.size());
  return plan;
}

// The last number of the round must fit; in 64 bits it must not wrap either.
void CheckRoundNumbers(const SerialPlan& plan, std::size_t count) {
  const std::uint64_t largest = LargestSerial(plan.field);
  // The count must be at least 1, or this would wrap.
  const std::uint64_t more = count - 1;
  // Compares by subtraction so that nothing can wrap; the first test keeps the difference from
  // going below zero. With a largest serial of 255 and next at 250, six ports fit (5 <= 5) and
  // seven do not.
  if (plan.next <= largest && more <= largest - plan.next) return;
  std::string numbers = std::to_string(plan.next);
  // Names the range that was asked for, such as "250..256". When its end would not fit in 64 bits,
  // the text stops after the dots.
  if (more > 0) numbers += ".." + (more <= UINT64_MAX - plan.next ? std::to_string(plan.next + more) : "");
  ThrowUsage(text::CliSerialTooWide, numbers + " (" + text::CliSerialLargest + std::to_string(largest) + ")");
}

}  // namespace yelk::cli
