// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The chip commands: program, verify, erase, blank and run. Each checks its
// options, loads what it needs and runs its steps on every --port at once,
// each chip stopping at its first step that does not succeed.
#include <vector>

#include "cli/cli_errors.h"
#include "cli/commands.h"
#include "cli/image_options.h"
#include "cli/production/production_run.h"

namespace yelk::cli {

namespace {

std::vector<OptionSpec> Options(bool withLoad, SerialOptions serial, std::initializer_list<OptionSpec> extra) {
  std::vector<OptionSpec> options = ProductionOptionSpecs(serial);
  if (withLoad)
    options.insert(options.end(), ImageOptionSpecs.begin(), ImageOptionSpecs.end());
  else
    options.push_back({"--chip", true});
  options.insert(options.end(), extra);
  return options;
}

// Options and positional arguments are checked before anything is read or
// opened, so a usage error touches neither the file nor the port.
struct ChipCommand {
  Arguments arguments;
  ProductionOptions production;
};

ChipCommand ParseFor(CommandArgs args, const std::vector<OptionSpec>& options, std::size_t files) {
  Arguments arguments = ParseArguments(args, options);
  RequirePositional(arguments, files, files);
  ProductionOptions production = ParseProductionOptions(arguments);
  return {std::move(arguments), std::move(production)};
}

MemoryImage LoadedImage(const Arguments& arguments) {
  MemoryImage image = ImageForChip(arguments);
  LoadFileIntoImage(arguments.positional[0], LoadOptionsFrom(arguments), image);
  return image;
}

int RunWithFile(const ChipCommand& command, std::vector<ChipStep> steps) {
  const MemoryImage image = LoadedImage(command.arguments);
  return RunProduction(command.production, {image, command.arguments.positional[0], std::move(steps)});
}

int RunWithoutFile(const ChipCommand& command, ChipStep step) {
  const MemoryImage image = ImageForChip(command.arguments);
  return RunProduction(command.production, {image, std::nullopt, {step}});
}

}  // namespace

int RunProgram(CommandArgs args) {
  ChipCommand command =
      ParseFor(args, Options(true, SerialOptions::Reserved, {{"--erase", false}, {"--verify", false}}), 1);
  command.production.handsOutNumbers = true;
  std::vector<ChipStep> steps;
  if (command.arguments.Has("--erase")) steps.push_back(EraseStep);
  steps.push_back(ProgramStep);
  if (command.arguments.Has("--verify")) steps.push_back(VerifyStep);
  return RunWithFile(command, steps);
}

int RunVerify(CommandArgs args) {
  return RunWithFile(ParseFor(args, Options(true, SerialOptions::Known, {}), 1), {VerifyStep});
}

int RunErase(CommandArgs args) {
  return RunWithoutFile(ParseFor(args, Options(false, SerialOptions::None, {}), 0), EraseStep);
}

int RunBlank(CommandArgs args) {
  return RunWithoutFile(ParseFor(args, Options(false, SerialOptions::None, {}), 0), BlankStep);
}

int RunExecute(CommandArgs args) {
  return RunWithoutFile(ParseFor(args, Options(false, SerialOptions::None, {}), 0), ExecuteStep);
}

}  // namespace yelk::cli
