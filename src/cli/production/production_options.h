// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chip commands' production-line options: --port given more than once,
// --serial with --serial-start or --serial-file, --log and --repeat. All
// syntax is checked before any file is read or any port opened.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "image/memory_image.h"
#include "image/serial_stamp.h"

namespace yelk::cli {

// Which serial options a command takes: program all of them; verify
// --serial and --serial-start (to check chips of known numbers), as handing
// out numbers belongs to programming; erase, blank and run none.
enum class SerialOptions { None, Known, Reserved };

std::vector<OptionSpec> ProductionOptionSpecs(SerialOptions serial);

struct ProductionOptions {
  std::vector<std::string> ports;  // at least one, none twice
  std::optional<SerialField> serialField;
  std::uint64_t serialStart = 1;
  std::optional<std::string> serialFile;
  std::optional<std::string> log;
  bool repeat = false;
  bool trace = false;
};

// Throws a usage error for a missing --port, a port named twice, a malformed
// --serial or --serial-start, or a serial option without --serial.
ProductionOptions ParseProductionOptions(const Arguments& arguments);

// The numbering of a run: where the next round starts and where its numbers
// are reserved.
struct SerialPlan {
  SerialField field;
  std::uint64_t next = 1;
  std::optional<std::string> file;
};

// Checks the field against the chip (a usage error), reads the serial file
// (a file error) and checks that the first round's numbers fit the field.
std::optional<SerialPlan> PlanSerials(const ProductionOptions& options, const MemoryImage& image);

// Throws a usage error unless `count` numbers from plan.next fit the field.
void CheckRoundNumbers(const SerialPlan& plan, std::size_t count);

}  // namespace yelk::cli
