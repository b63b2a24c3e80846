// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli: the image, file and chip commands of Yelk ISP for scripts and
// production lines. A command is one row of the table below.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_errors.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/nearest_name.h"
#include "common/texts.h"
#include "common/version.h"
#include "image/device_table.h"
#include "link/user_config_text.h"
#include "link/user_config_voice.h"

namespace {

using namespace yelk;

struct Command {
  cli::CommandHelp help;
  int (*run)(cli::CommandArgs);
};

constexpr Command Commands[] = {
    {{"sum", text::CliUsageSum, text::CliExampleSum}, cli::RunSum},
    {{"convert", text::CliUsageConvert, text::CliExampleConvert}, cli::RunConvert},
    {{"program", text::CliUsageProgram, text::CliExampleProgram}, cli::RunProgram},
    {{"verify", text::CliUsageVerify, text::CliExampleVerify}, cli::RunVerify},
    {{"erase", text::CliUsageErase, text::CliExampleErase}, cli::RunErase},
    {{"blank", text::CliUsageBlank, text::CliExampleBlank}, cli::RunBlank},
    {{"run", text::CliUsageRun, text::CliExampleRun}, cli::RunExecute},
    {{"ports", text::CliUsagePorts, text::CliExamplePorts}, cli::RunPorts},
    {{"report", text::CliUsageReport, text::CliExampleReport}, cli::RunReport},
};

void PrintUsage(std::ostream& out) {
  out << text::CliUsageHeader;
  for (const Command& command : Commands) out << command.help.usage;
  out << text::CliUsageFooter << text::CliUsageChipsBefore;
  for (int i = 1; i <= DeviceCount; ++i) out << (i > 1 ? text::CliUsageChipsBetween : "") << DeviceAt(i).name;
  out << text::CliUsageChipsAfter << text::CliUsageFooterEnd << text::CliUsageFloor;
}

const Command* FindCommand(std::string_view name) {
  const auto at = std::find_if(std::begin(Commands), std::end(Commands),
                               [&](const Command& command) { return command.help.name == name; });
  return at == std::end(Commands) ? nullptr : at;
}

// An unknown command's error suggests the nearest known one.
[[noreturn]] void ThrowUnknownCommand(const std::string& name) {
  std::vector<std::string_view> names;
  for (const Command& command : Commands) names.push_back(command.help.name);
  const auto nearest = cli::NearestName(name, names);
  cli::ThrowUsage(text::CliUnknownCommand, nearest ? name + text::CliDidYouMean + *nearest + "?)" : name);
}

// "--help" among a command's options; after "--" it names a file.
bool HasHelpOption(const std::vector<std::string>& args) {
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  return std::find(args.begin() + 1, optionsEnd, "--help") != optionsEnd;
}

// --help, -h and help alone: the whole text. help COMMAND and COMMAND --help:
// that command's. --help after anything but a command: the whole text.
std::optional<int> AnswerHelp(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "help" && args.size() > 1) {
    if (args.size() > 2) cli::ThrowUsage(text::CliWrongArgumentCount, "");
    const Command* command = FindCommand(args[1]);
    if (!command) ThrowUnknownCommand(args[1]);
    cli::PrintCommandHelp(std::cout, command->help);
    return cli::ExitOk;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help" || HasHelpOption(args)) {
    const Command* command = FindCommand(args[0]);
    if (command && args[0] != "help")
      cli::PrintCommandHelp(std::cout, command->help);
    else
      PrintUsage(std::cout);
    return cli::ExitOk;
  }
  return std::nullopt;
}

int Dispatch(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "--version") {
    std::cout << "yelkisp-cli " << ProgramVersion << '\n';
    return cli::ExitOk;
  }
  if (const std::optional<int> status = AnswerHelp(args)) return *status;
  if (args.empty()) {
    PrintUsage(std::cerr);
    return cli::ExitUsage;
  }
  const Command* command = FindCommand(args[0]);
  if (!command) ThrowUnknownCommand(args[0]);
  return command->run(cli::CommandArgs(args).subspan(1));
}

// What is wrong with the user configuration is said on stderr as it is met.
void SayUserConfigProblems(const std::vector<UserConfigProblem>& problems) {
  for (const UserConfigProblem& problem : problems)
    std::cerr << "yelkisp-cli: " << UserConfigProblemText(problem, text::Language::English).toStdString() << std::endl;
}

}  // namespace

// Everything, the copy of the arguments too, runs under TranslateErrors.
int main(int argc, char** argv) {
  const UserConfigVoice voice(SayUserConfigProblems);
  return cli::TranslateErrors([&] { return Dispatch(std::vector<std::string>(argv + 1, argv + argc)); });
}
