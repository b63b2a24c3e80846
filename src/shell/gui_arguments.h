// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GUI's command line: `yelkisp [FILE]`, `yelkisp --production [FILE]
// [OPTIONS]`, plus --help and --version. The
// arguments are judged before QApplication is made, so that help, version
// and a usage error need no display; Qt's own options (-platform NAME,
// -style NAME, ...) are let through for QApplication to take.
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
// Qt's own options, and the value that follows one, are skipped.
GuiArguments ParseGuiArguments(const std::vector<std::string>& arguments);

std::string GuiUsage();
std::string GuiVersion();

}  // namespace yelk
