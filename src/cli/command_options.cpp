// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_options.h"

#include "cli/image_options.h"
#include "cli/production_options.h"

namespace yelk::cli {

namespace {

// The chip commands: the production-line options, LOAD for those that load
// a file (it holds --chip), else --chip alone.
std::vector<OptionRule> ChipOptions(bool withLoad, SerialOptions serial, std::initializer_list<OptionRule> extra) {
  std::vector<OptionRule> options = ProductionOptionRules(serial);
  // One branch or the other, not both: the help prints a line for each rule in the list, so a
  // second --chip would show up twice.
  if (withLoad)
    options.insert(options.end(), ImageOptionRules.begin(), ImageOptionRules.end());
  else
    options.push_back({"--chip", true});
  // Last in the list, so last in the help too, which moves only --port and --chip to the front and
  // keeps the order of the rest.
  options.insert(options.end(), extra);
  return options;
}

std::vector<OptionRule> ImageOptionsWith(OptionRule extra) {
  std::vector<OptionRule> options(ImageOptionRules.begin(), ImageOptionRules.end());
  options.push_back(extra);
  return options;
}

}  // namespace

// The flag in each rule says whether the option takes a value: --out-format does, --json does not.
// Which options exclude each other is left to the commands, as with --erase and --no-erase.
std::vector<OptionRule> OptionsOf(std::string_view command) {
  if (command == "sum") return ImageOptionsWith({"--json", false});
  if (command == "convert") return ImageOptionsWith({"--out-format", true});
  if (command == "program")
    return ChipOptions(true, SerialOptions::Reserved,
                       {{"--erase", false}, {"--verify", false}, {"--no-erase", false}, {"--no-verify", false},
                        {"--expect-crc", true}});
  if (command == "verify") return ChipOptions(true, SerialOptions::Known, {{"--expect-crc", true}});
  // These load no file, so there is no image CRC for --expect-crc to be held against.
  if (command == "erase" || command == "blank" || command == "run") return ChipOptions(false, SerialOptions::None, {});
  if (command == "report")
    return {{"--db", true}, {"--log", true}, {"--since", true}, {"--station", true}, {"--csv", false}, {"--failures", false},
            {"--utc", false}, {"--html", true}, {"--pdf", true}};
  // ports ends here as well as an unknown name; with an empty list the help leaves out its options
  // heading.
  return {};
}

}  // namespace yelk::cli
