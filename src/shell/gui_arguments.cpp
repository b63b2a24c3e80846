// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/gui_arguments.h"

#include "common/version.h"
#include "image/device_table.h"

namespace yelk {

namespace {

// Judges the command line and builds the help and version texts. ParseGuiArguments hands the
// arguments after a leading --production to ParseProduction; otherwise it walks them once,
// stepping over Qt's own options, and settles on help, version, an error or a file to open. Errors
// come back as a result made by Failure, not as exceptions, and nothing is printed here: the
// caller acts on the returned action.
constexpr std::size_t HelpWidth = 88;

// `words` as lines of at most HelpWidth characters, each ended by a newline.
std::string Wrapped(const std::string& words) {
  std::string text, line;
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(start, end - start);
    // The 1 is the joining space: after 80 characters a word of 7 still fits in 88, a word of 8
    // starts a new line. Words are not split. The comma keeps both the append and the clear under
    // the if.
    if (!line.empty() && line.size() + 1 + word.size() > HelpWidth) text += line + "\n", line.clear();
    line += (line.empty() ? "" : " ") + word;
    // After the last word this is one past the size, which ends the loop.
    start = end + 1;
  }
  return text + line + "\n";
}

// The chips of the device table, as the chip dialog offers them.
std::string ChipNames() {
  // The device table is numbered from 1, so the separator goes before each name but the first.
  std::string names;
  for (int index = 1; index <= DeviceCount; ++index) names += (index > 1 ? ", " : "") + std::string(DeviceAt(index).name);
  return names;
}

// Qt's own options, which QApplication takes out of the arguments, spelt
// with one dash or two; a value follows as the next argument or after "=".
// Known here so that the arguments can be judged before QApplication (and a
// display) exists.
const char* const QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "display", "name", "style", "stylesheet",
    "visual", "qmljsdebugger"};
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// WithValue means the next argument belongs to the option and must be skipped; ValueAttached
// carries its value after "=", so nothing follows.
enum class QtOption { None, Flag, WithValue, ValueAttached };

// "--style" gives WithValue and "-style=x" gives ValueAttached. A flag with "=", as in "-sync=1",
// is None, and so are "-" and "--", whose remaining name is empty.
QtOption QtOptionOf(const std::string& argument) {
  if (argument.size() < 2 || argument[0] != '-') return QtOption::None;
  std::string name = argument.substr(argument[1] == '-' ? 2 : 1);
  const std::size_t equals = name.find('=');
  const bool attached = equals != std::string::npos;
  if (attached) name.resize(equals);
  for (const char* option : QtOptionsWithValue)
    if (name == option) return attached ? QtOption::ValueAttached : QtOption::WithValue;
  for (const char* flag : QtFlags)
    if (name == flag && !attached) return QtOption::Flag;
  return QtOption::None;
}

GuiArguments Failure(std::string error) {
  GuiArguments result;
  result.action = GuiArguments::Action::Error;
  result.error = std::move(error);
  return result;
}

}  // namespace

// Everything after --production is the station's.
GuiArguments ParseProduction(const std::vector<std::string>& arguments) {
  GuiArguments result;
  // Help is looked for before the station's parser runs, so it wins over any error in the other
  // arguments. The search ends at "--", after which "-h" may be a file name.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return result.action = GuiArguments::Action::Help, result;
  }
  // The parser fills the station in place, so it has to exist first. On an error a fresh result
  // without a station is returned.
  result.station.emplace();
  if (auto error = ParseStationArguments(arguments, *result.station)) return Failure(*error);
  return result;
}

GuiArguments ParseGuiArguments(const std::vector<std::string>& arguments) {
  // Recognised only as the first argument; later, before a "--", it ends up as an unknown option.
  if (!arguments.empty() && arguments[0] == "--production")
    return ParseProduction(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  GuiArguments result;
  std::vector<std::string> files;
  bool optionsEnded = false;
  std::string unknownOption;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" nothing is taken for an option, not even one of Qt's.
    const QtOption qtOption = optionsEnded ? QtOption::None : QtOptionOf(argument);
    if (qtOption == QtOption::WithValue) {
      // Steps over the value so that it isn't taken for a file: "-style x a.hex" leaves a.hex as
      // the only file. The value may itself look like an option.
      if (++i == arguments.size()) return Failure("a value is missing after " + argument);
    } else if (qtOption != QtOption::None) {
      // Qt's: QApplication takes it.
    } else if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      // Returns at once, so help wins over an unknown option or a second file seen earlier.
      result.action = GuiArguments::Action::Help;
      return result;
    } else if (!optionsEnded && argument == "--version") {
      // The walk goes on: a later --help still replaces this, and a Qt option lacking its value
      // still fails.
      result.action = GuiArguments::Action::Version;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      // Only the first is kept, and it is reported after the walk, so that a --help or --version
      // further on still counts. A lone "-" is too short for this branch and becomes a file name.
      if (unknownOption.empty()) unknownOption = argument;
    } else {
      files.push_back(argument);
    }
  }
  // Checked before the errors below, so --version is answered despite an unknown option or too
  // many files.
  if (result.action == GuiArguments::Action::Version) return result;
  if (!unknownOption.empty()) return Failure("unknown option: " + unknownOption);
  if (files.size() > 1) return Failure("one file at a time: " + files[1]);
  if (!files.empty()) {
    // An empty argument gets here as a file name and is refused, rather than passed on as a file
    // to open.
    if (files[0].empty()) return Failure("an empty file name");
    result.file = files[0];
  }
  return result;
}

// Only the paragraph with the chip names is wrapped at run time, as its length depends on the
// device table; the other lines are broken by hand.
std::string GuiUsage() {
  return "Usage: yelkisp [OPTION]... [FILE]\n"
         "       yelkisp --production [FILE] [PRODUCTION OPTION]...\n" +
         Wrapped("Yelk ISP: load an Intel HEX or binary file into the memory image, edit it, and erase, "
                 "blank-check, program and verify a Winbond 8051 flash microcontroller (" +
                 ChipNames() + ") through its serial boot loader.") +
         "\n"
         "FILE is opened at start as Plik > Otwórz opens a file chosen in its dialog: a .bin file\n"
         "as binary, any other as Intel HEX, through the load dialog \"Odczyt\". A file dropped\n"
         "on the window from a file manager is opened the same way.\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this help and exit\n"
         "  --version      show the version and exit\n"
         "  --             end of options: the next argument is the file, even if it starts with -\n" +
         StationUsage() +
         "Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n"
         "\n"
         "Environment:\n"
         "  YELKISP_COM1 ... YELKISP_COM4   the device behind COM1..COM4 (default /dev/ttyS0..3)\n"
         "\n"
         "Files:\n"
         "  YelkISP.cfg    in the working directory: the serial port, the chip and the directory\n"
         "                 of the last opened file, read at start and written at exit\n"
         "  ~/.config/yelkisp/yelkisp.conf  (under $XDG_CONFIG_HOME when set) the user's settings:\n"
         "                 the COM ports' bindings, Konfiguracja > Tylko bloki z danymi and the\n"
         "                 station's set-up (never a database password); a file that cannot be\n"
         "                 read is said and left as it is\n"
         "\n"
         "Exit status: 0 after the window is closed; 1 on an internal error; 2 on a usage error.\n";
}

std::string GuiVersion() { return std::string("yelkisp ") + ProgramVersion + "\n"; }

}  // namespace yelk
