// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_arguments.h"

#include <tuple>
#include <utility>

#include "common/texts.h"

namespace yelk {

namespace {

using Field = std::optional<std::string> StationArguments::*;

// The options with a value; --port is taken apart, as it repeats.
const std::pair<const char*, Field> ValueOptions[] = {
    {"--chip", &StationArguments::chip},          {"-c", &StationArguments::chip},
    {"--serial", &StationArguments::serial},      {"--serial-start", &StationArguments::serialStart},
    {"--serial-file", &StationArguments::serialFile}, {"--serial-name", &StationArguments::serialName},
    {"--log", &StationArguments::log},            {"--db", &StationArguments::db},
    {"--station", &StationArguments::station},    {"--expect-crc", &StationArguments::expectCrc},
};

// Both spellings are tested here because a port is appended to a list, which the single-value
// fields of ValueOptions can't express.
bool IsPort(const std::string& name) { return name == "--port" || name == "-p"; }

using Step = std::optional<bool> StationArguments::*;

// A step's two switches, as for yelkisp-cli program: given both, they
// contradict each other.
const std::tuple<const char*, const char*, Step> StepOptions[] = {
    {"--erase", "--no-erase", &StationArguments::erase},
    {"--verify", "--no-verify", &StationArguments::verify},
};

// True when `argument` is one of the switches; `error` when it contradicts
// the other one.
bool TakeStep(const std::string& argument, StationArguments& station, std::optional<std::string>& error) {
  // Both switches of a pair lead to one optional bool, which stays empty when neither is given, so
  // "not asked" remains distinct from "turned off".
  for (const auto& [on, off, step] : StepOptions) {
    if (argument != on && argument != off) continue;
    const bool wanted = argument == on;
    // An unset step falls back to the wanted value, so a first switch never conflicts and
    // repeating the same one is harmless. With --erase and then --no-erase, the stored true
    // differs from the wanted false and the error is set.
    if ((station.*step).value_or(wanted) != wanted)
      error = std::string(text::CliContradictingOptions) + ": " + on + " " + off;
    station.*step = wanted;
    // True means only that the switch was recognised, also when it contradicts the other, so the
    // caller has to look at `error` as well.
    return true;
  }
  return false;
}

// Stores one option's value for both ways of writing it, "--chip=C" and "--chip C". Returns an
// error text, or nothing when the value was stored.
std::optional<std::string> Take(const std::string& name, const std::string& value, StationArguments& station) {
  // Tested before the name is looked up, so even an unknown option written as "--foo=" is reported
  // for its empty value.
  if (value.empty()) return "an empty value for " + name;
  if (IsPort(name)) {
    station.ports.push_back(value);
    return std::nullopt;
  }
  for (const auto& [option, field] : ValueOptions)
    if (name == option) {
      // A repeated option overwrites the earlier value, and -c and --chip share one field: "-c A
      // --chip B" leaves B. Only ports accumulate.
      station.*field = value;
      return std::nullopt;
    }
  return "unknown option: " + name;
}

// Lets the parser know, before it reaches for the next argument, that the option has a value.
// Without it an unknown option at the end would be reported as lacking a value.
bool TakesValue(const std::string& name) {
  if (IsPort(name)) return true;
  for (const auto& option : ValueOptions)
    if (name == option.first) return true;
  return false;
}

}  // namespace

// Fills `station` as it goes and returns at the first error, so after an error it holds whatever
// was read before it.
std::optional<std::string> ParseStationArguments(const std::vector<std::string>& arguments,
                                                 StationArguments& station) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The empty test has to come before argument[0] is looked at. An empty argument, a lone "-"
    // and everything after "--" count as file names, so "-- -x.hex" names the file "-x.hex".
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      if (station.file) return "one file at a time: " + argument;
      station.file = argument;
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--lock") {
      station.lock = true;
    } else if (argument == "--auto") {
      station.autoStart = true;
    } else if (std::optional<std::string> error; TakeStep(argument, station, error)) {
      if (error) return error;
    } else if (const auto equals = argument.find('='); equals != std::string::npos && argument.rfind("--", 0) == 0) {
      // Splits at the first '=', so "--log=a=b" gives the value "a=b". Only names starting with
      // "--" get here: "-c=X" falls through and is unknown as a whole, while "--lock=1" is refused
      // by Take, which has no such option.
      if (auto error = Take(argument.substr(0, equals), argument.substr(equals + 1), station)) return error;
    } else if (TakesValue(argument)) {
      if (i + 1 == arguments.size()) return "option needs a value: " + argument;
      // The increment makes the loop skip the value. It is taken as it stands, even with a leading
      // dash, so a serial or file name may start with one.
      if (auto error = Take(argument, arguments[++i], station)) return error;
    } else {
      return "unknown option: " + argument;
    }
  }
  // Left until all arguments are read, so a bad option or a second file is reported first. An
  // empty name still occupies the one file place.
  if (station.file && station.file->empty()) return "an empty file name";
  return std::nullopt;
}

std::string StationUsage() {
  return "  --production [FILE]   open the production station (Stanowisko produkcyjne) alone, ready\n"
         "                 to work; it takes the production options of yelkisp-cli program:\n"
         "                 --chip C, --port P (repeated), --serial ADDR:WIDTH:be|le|dec,\n"
         "                 --serial-start N, --serial-file F or --db TARGET with --station NAME and\n"
         "                 --serial-name NAME, --log F, --erase or --no-erase, --verify or\n"
         "                 --no-verify, --expect-crc HHHH (the approved image's CRC, as\n"
         "                 yelkisp-cli sum prints it: another image is refused), --auto\n"
         "                 (Automatyczny start: each port a socket that starts the chip put in as\n"
         "                 soon as it answers, from Start to Przerwij). Each one given\n"
         "                 is the set-up for the session, its field locked; what is not given is\n"
         "                 taken from the station's last set-up. Every option is checked before\n"
         "                 the window opens. --lock locks the whole set-up: the operator has\n"
         "                 Start and Przerwij, nothing else. The whole file is read at each round:\n"
         "                 a HEX file without its end record, with checksum errors or with data\n"
         "                 past the chip is refused.\n";
}

}  // namespace yelk
