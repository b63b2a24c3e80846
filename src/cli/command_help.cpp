// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_help.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "cli/command_options.h"
#include "cli/image_options.h"
#include "common/texts.h"

namespace yelk::cli {

namespace {

constexpr std::size_t TextColumn = 30;  // where an option's text starts

// The line of an option: the command's own where its meaning differs, else
// the one every command shares.
const text::OptionHelp* HelpOf(std::string_view command, std::string_view option) {
  const text::OptionHelp* shared = nullptr;
  for (const text::OptionHelp& help : text::CliOptionHelp) {
    if (help.option != option) continue;
    if (help.command == command) return &help;
    if (help.command.empty()) shared = &help;
  }
  return shared;
}

std::string Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(line.substr(first));
}

// The whole help's entry, "  program FILE ...\n    what it does\n...", as
// a usage line and the text under it; a short entry has its text on the
// usage line, after a gap.
void PrintSynopsis(std::ostream& out, std::string_view usage) {
  std::string_view first = usage.substr(0, usage.find('\n'));
  std::string_view rest = usage.substr(first.size() == usage.size() ? usage.size() : first.size() + 1);
  first.remove_prefix(std::min(first.find_first_not_of(' '), first.size()));
  std::string_view sameLine;
  if (const std::size_t gap = first.find("  "); gap != std::string_view::npos) {
    sameLine = first.substr(gap);
    first = first.substr(0, gap);
  }
  out << "Usage: " << text::CliProgram << ' ' << first << "\n\n";
  if (!sameLine.empty()) out << "  " << Trimmed(sameLine) << '\n';
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    out << "  " << Trimmed(rest.substr(0, end)) << '\n';
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
}

void PrintOption(std::ostream& out, std::string_view command, std::string_view option) {
  std::string head = "  ";
  if (option == "--port") head += "-p, ";
  if (option == "--chip") head += "-c, ";
  head += option;
  if (const std::string_view value = OptionValueName(command, option); !value.empty()) head += " " + std::string(value);
  std::string line = head.size() + 2 > TextColumn ? head + "\n" + std::string(TextColumn, ' ')
                                                  : head + std::string(TextColumn - head.size(), ' ');
  line += OptionText(command, option);
  if (option == "--chip") line += "\n" + std::string(TextColumn, ' ') + ChipList();
  out << line << '\n';
}

}  // namespace

std::string_view OptionValueName(std::string_view command, std::string_view option) {
  const text::OptionHelp* help = HelpOf(command, option);
  return help ? help->value : std::string_view{};
}

std::string_view OptionText(std::string_view command, std::string_view option) {
  const text::OptionHelp* help = HelpOf(command, option);
  return help ? help->text : std::string_view{};
}

void PrintCommandHelp(std::ostream& out, const CommandHelp& command) {
  PrintSynopsis(out, command.usage);
  // The port and the chip first: every chip command needs them.
  std::vector<OptionRule> options = OptionsOf(command.name);
  std::stable_partition(options.begin(), options.end(),
                        [](const OptionRule& option) { return option.name == "--port" || option.name == "--chip"; });
  if (!options.empty()) {
    out << '\n' << text::CliHelpOptions << '\n';
    for (const OptionRule& option : options) PrintOption(out, command.name, option.name);
  }
  out << '\n' << text::CliHelpExample << "\n  " << command.example << '\n';
  out << '\n' << text::CliHelpMore << std::endl;
}

}  // namespace yelk::cli
