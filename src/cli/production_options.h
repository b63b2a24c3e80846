// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chip commands' production-line options: --port given more than once,
// --serial with --serial-start or --serial-file (or --db and --serial-name),
// --log, --db with --station, and --repeat. All syntax is checked before any
// file is read or any port opened.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "image/memory_image.h"
#include "production/serial_source.h"
#include "image/serial_stamp.h"

namespace yelk::cli {

// Which serial options a command takes: program all of them; verify
// --serial and --serial-start (to check chips of known numbers), as handing
// out numbers belongs to programming; erase, blank and run none.
enum class SerialOptions { None, Known, Reserved };

std::vector<OptionRule> ProductionOptionRules(SerialOptions serial);

struct ProductionOptions {
  std::vector<std::string> ports;  // at least one, no device twice
  std::optional<SerialField> serialField;
  std::uint64_t serialStart = 1;
  std::optional<std::string> serialFile;
  std::optional<std::string> log;
  std::optional<std::string> db;  // the results' (and with program the numbers') database
  std::string station;            // --station, else the host name
  std::string serialName = "default";
  // program hands numbers out: with --db they are reserved in the database.
  // verify only checks chips of known numbers, counted from --serial-start.
  bool handsOutNumbers = false;
  bool repeat = false;
  bool trace = false;
};

// Throws a usage error for a missing --port, a device named twice (the same
// name, or two names of one device), a malformed --serial or --serial-start,
// a serial option without --serial, --serial-file with --db, or --station
// or --serial-name without --db.
ProductionOptions ParseProductionOptions(const Arguments& arguments);

// The numbering of a run: the field each chip's number goes into, and where
// the numbers come from (the database's source is made by the caller).
struct SerialPlan {
  SerialField field;
  std::unique_ptr<SerialSource> source;
};

// Checks the field against the chip (a usage error); for a serial file reads
// it (a file error) and checks that the first round's numbers fit the field.
// Without --serial: nothing.
std::optional<SerialPlan> PlanSerials(const ProductionOptions& options, const MemoryImage& image);

}  // namespace yelk::cli
