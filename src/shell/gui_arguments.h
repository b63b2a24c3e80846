// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GUI's command line: `yelkisp [FILE]`, plus --help and --version, which
// are answered before any window (or display) is needed. Qt's own options
// (-platform, -style, ...) are taken out by QApplication before the second
// reading.
#include <optional>
#include <string>
#include <vector>

#include "station/station_arguments.h"

namespace yelk {

struct GuiArguments {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string file;   // Run: the file to open at start, empty for none
  std::string error;  // Error: what was wrong, for stderr
  // Run with --production: the station alone, with these options.
  std::optional<StationArguments> station;
};

// `arguments` without the program's name. --help (or -h) and --version win
// over anything else before "--"; after "--" every argument is a file name.
GuiArguments ParseGuiArguments(const std::vector<std::string>& arguments);

std::string GuiUsage();
std::string GuiVersion();

}  // namespace yelk
