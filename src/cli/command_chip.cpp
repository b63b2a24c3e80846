// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The chip commands: program, verify, erase, blank and run. Each checks its
// options, loads what it needs and runs its steps on every --port at once,
// each chip stopping at its first step that does not succeed.
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_errors.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/image_options.h"
#include "cli/console_rounds.h"
#include "cli/production_options.h"
#include "cli/serial_reach.h"
#include "common/texts.h"
#include "production/image_checks.h"

namespace yelk::cli {

namespace {

// Options and positional arguments are checked before anything is read or
// opened, so a usage error touches neither the file nor the port.
struct ChipCommand {
  Arguments arguments;
  ProductionOptions production;
  std::optional<std::uint16_t> expectedCrc;  // --expect-crc: the approved image's
};

// A chip of another size than the one on the line half-programs it, so the
// chip commands take none by default.
void RequireChip(const Arguments& arguments) {
  if (!arguments.Has("--chip")) ThrowUsage(text::CliChipRequired, ChipList());
}

ChipCommand ParseFor(CommandArgs args, const std::vector<OptionRule>& options, std::size_t files) {
  Arguments arguments = ParseArguments(args, options);
  RequirePositional(arguments, files, files);
  RequireChip(arguments);
  ProductionOptions production = ParseProductionOptions(arguments);
  std::optional<std::uint16_t> expectedCrc;
  if (const auto crc = arguments.Value("--expect-crc")) {
    expectedCrc = production::ParseExpectedCrc(*crc);
    if (!expectedCrc) ThrowUsage(text::OptionBadExpectedCrc, *crc);
  }
  return {std::move(arguments), std::move(production), expectedCrc};
}

MemoryImage LoadedImage(const Arguments& arguments) {
  MemoryImage image = ImageForChip(arguments);
  LoadFileIntoImage(arguments.positional[0], LoadOptionsFrom(arguments), image);
  return image;
}

// A run that ends after the image's data is taken further by a serial
// number above it; the operator hears so before the run.
void TellSerialReach(const ChipCommand& command, const std::vector<ChipStep>& steps, const MemoryImage& image) {
  const bool upToData = std::any_of(steps.begin(), steps.end(), [](const ChipStep& s) { return s.upToImageData; });
  if (!upToData || !command.production.serialField) return;
  if (const auto note = SerialReachNote(*command.production.serialField, image)) std::cerr << *note << std::endl;
}

// Another image than the approved one reaches no chip; a serial field over
// the image's data is said, not refused (a reserved field holds zeros).
void CheckImage(const ChipCommand& command, const MemoryImage& image) {
  const std::string file = std::string(text::CliProgram) + ": " + command.arguments.positional[0] + ": ";
  try {
    production::CheckApprovedImage(image, command.expectedCrc);
  } catch (const FileError& error) {
    throw FileError(file + error.what());
  }
  if (!command.production.serialField) return;
  if (const auto note = production::SerialOverDataNote(*command.production.serialField, image))
    std::cerr << text::CliProgram << ": " << *note << std::endl;
}

int RunWithFile(const ChipCommand& command, std::vector<ChipStep> steps) {
  const MemoryImage image = LoadedImage(command.arguments);
  CheckImage(command, image);
  TellSerialReach(command, steps, image);
  return RunProduction(command.production, {image, command.arguments.positional[0], std::move(steps)});
}

int RunWithoutFile(const ChipCommand& command, ChipStep step) {
  const MemoryImage image = ImageForChip(command.arguments);
  return RunProduction(command.production, {image, std::nullopt, {step}});
}

// --erase and --verify are still taken, as before they became the default.
bool StepWanted(const Arguments& arguments, std::string_view on, std::string_view off) {
  if (arguments.Has(on) && arguments.Has(off))
    ThrowUsage(text::CliContradictingOptions, std::string(on) + " " + std::string(off));
  return !arguments.Has(off);
}

}  // namespace

// Erase and verify are on unless turned off: programming only clears bits,
// so old code left in the chip shows only to a verify.
int RunProgram(CommandArgs args) {
  ChipCommand command = ParseFor(args, OptionsOf("program"), 1);
  command.production.handsOutNumbers = true;
  const bool erase = StepWanted(command.arguments, "--erase", "--no-erase");
  const bool verify = StepWanted(command.arguments, "--verify", "--no-verify");
  std::vector<ChipStep> steps;
  if (erase) steps.push_back(EraseStep);
  steps.push_back(ProgramStep);
  // After an erase the blocks past the data hold FF; without one they may
  // hold anything, and only a whole-chip verify shows it.
  if (verify) steps.push_back(erase ? VerifyDataStep : VerifyStep);
  return RunWithFile(command, steps);
}

int RunVerify(CommandArgs args) {
  return RunWithFile(ParseFor(args, OptionsOf("verify"), 1), {VerifyStep});
}

int RunErase(CommandArgs args) {
  return RunWithoutFile(ParseFor(args, OptionsOf("erase"), 0), EraseStep);
}

int RunBlank(CommandArgs args) {
  return RunWithoutFile(ParseFor(args, OptionsOf("blank"), 0), BlankStep);
}

int RunExecute(CommandArgs args) {
  return RunWithoutFile(ParseFor(args, OptionsOf("run"), 0), ExecuteStep);
}

}  // namespace yelk::cli
