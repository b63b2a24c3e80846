// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `yelkisp --production [FILE] [OPTIONS]`: the station started ready to
// work, with the production options of `yelkisp-cli program`, by the same
// names and meanings, and --lock. Read here as given; the values are checked
// when they are put into the station's set-up, before any window.
#include <optional>
#include <string>
#include <vector>

namespace yelk {

struct StationArguments {
  std::optional<std::string> file;
  std::optional<std::string> chip;
  std::vector<std::string> ports;
  std::optional<std::string> serial, serialStart, serialFile, serialName, log, db, station, expectCrc;
  std::optional<bool> erase;   // --erase, --no-erase
  std::optional<bool> verify;  // --verify, --no-verify
  bool autoStart = false;      // --auto
  bool lock = false;           // the whole set-up as given and saved: the operator has Start and Przerwij
};

// `arguments` after --production (Qt's own already taken out). Returns an
// error text for an unknown option, a missing value, a second file, or a
// step both asked for and turned off.
std::optional<std::string> ParseStationArguments(const std::vector<std::string>& arguments,
                                                 StationArguments& station);

// The options' lines for `yelkisp --help`.
std::string StationUsage();

}  // namespace yelk
