// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli: the image, file and chip commands of Yelk ISP for scripts and
// production lines. A command is one row of the table below.
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_errors.h"
#include "cli/commands.h"
#include "cli/nearest_name.h"
#include "common/texts.h"
#include "common/version.h"
#include "image/device_table.h"

namespace {

using namespace yelk;

struct Command {
  std::string_view name;
  int (*run)(cli::CommandArgs);
  const char* usage;
};

constexpr Command Commands[] = {
    {"sum", cli::RunSum, text::CliUsageSum},
    {"convert", cli::RunConvert, text::CliUsageConvert},
    {"program", cli::RunProgram, text::CliUsageProgram},
    {"verify", cli::RunVerify, text::CliUsageVerify},
    {"erase", cli::RunErase, text::CliUsageErase},
    {"blank", cli::RunBlank, text::CliUsageBlank},
    {"run", cli::RunExecute, text::CliUsageRun},
    {"ports", cli::RunPorts, text::CliUsagePorts},
    {"report", cli::RunReport, text::CliUsageReport},
};

void PrintUsage(std::ostream& out) {
  out << text::CliUsageHeader;
  for (const Command& command : Commands) out << command.usage;
  out << text::CliUsageFooter << text::CliUsageChipsBefore;
  for (int i = 1; i <= DeviceCount; ++i) out << (i > 1 ? text::CliUsageChipsBetween : "") << DeviceAt(i).name;
  out << text::CliUsageChipsAfter << text::CliUsageFooterEnd << text::CliUsageFloor;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

// "--help" anywhere among the options; after "--" it names a file.
bool AsksForHelp(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  return IsHelp(args[0]) || std::find(args.begin(), optionsEnd, "--help") != optionsEnd;
}

int Dispatch(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "--version") {
    std::cout << "yelkisp-cli " << ProgramVersion << '\n';
    return cli::ExitOk;
  }
  if (AsksForHelp(args)) {
    PrintUsage(std::cout);
    return cli::ExitOk;
  }
  if (args.empty()) {
    PrintUsage(std::cerr);
    return cli::ExitUsage;
  }
  std::vector<std::string_view> names;
  for (const Command& command : Commands) {
    if (command.name == args[0]) return command.run(cli::CommandArgs(args).subspan(1));
    names.push_back(command.name);
  }
  const auto nearest = cli::NearestName(args[0], names);
  cli::ThrowUsage(text::CliUnknownCommand, nearest ? args[0] + text::CliDidYouMean + *nearest + "?)" : args[0]);
}

}  // namespace

// Everything, the copy of the arguments too, runs under TranslateErrors.
int main(int argc, char** argv) {
  return cli::TranslateErrors([&] { return Dispatch(std::vector<std::string>(argv + 1, argv + argc)); });
}
