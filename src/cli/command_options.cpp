// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_options.h"

#include "cli/image_options.h"
#include "cli/production/production_options.h"

namespace yelk::cli {

namespace {

// The chip commands: the production-line options, LOAD for those that load
// a file (it holds --chip), else --chip alone.
std::vector<OptionSpec> ChipOptions(bool withLoad, SerialOptions serial, std::initializer_list<OptionSpec> extra) {
  std::vector<OptionSpec> options = ProductionOptionSpecs(serial);
  if (withLoad)
    options.insert(options.end(), ImageOptionSpecs.begin(), ImageOptionSpecs.end());
  else
    options.push_back({"--chip", true});
  options.insert(options.end(), extra);
  return options;
}

std::vector<OptionSpec> ImageOptionsWith(OptionSpec extra) {
  std::vector<OptionSpec> options(ImageOptionSpecs.begin(), ImageOptionSpecs.end());
  options.push_back(extra);
  return options;
}

}  // namespace

std::vector<OptionSpec> OptionsOf(std::string_view command) {
  if (command == "sum") return ImageOptionsWith({"--json", false});
  if (command == "convert") return ImageOptionsWith({"--out-format", true});
  if (command == "program")
    return ChipOptions(true, SerialOptions::Reserved,
                       {{"--erase", false}, {"--verify", false}, {"--no-erase", false}, {"--no-verify", false}});
  if (command == "verify") return ChipOptions(true, SerialOptions::Known, {});
  if (command == "erase" || command == "blank" || command == "run") return ChipOptions(false, SerialOptions::None, {});
  if (command == "report") return {{"--db", true}, {"--since", true}, {"--station", true}, {"--csv", false}};
  return {};
}

}  // namespace yelk::cli
