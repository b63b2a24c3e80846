// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a production run is asked to do, as plain values: the ports, the
// serial numbers and where they come from, the log and the database. The
// command line fills it from its options, the station from its set-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/memory_image.h"
#include "image/serial_stamp.h"
#include "production/serial_file.h"
#include "production/serial_source.h"

namespace yelk::production {

struct ProductionOptions {
  std::vector<std::string> ports;  // at least one, no device twice
  std::optional<SerialField> serialField;
  // --serial-start. Counting, and a database's new numbering row, begin at 1
  // without one; a missing serial file is begun only from one.
  std::optional<std::uint64_t> serialStart;
  std::optional<std::string> serialFile;
  // The serial file gave numbers earlier in this run (the station's rounds
  // made anew after a change of set-up): not there now, it refuses the round.
  bool serialFileSeen = false;
  // The station's record of the numbers it handed out into the field
  // (StationNumbers): it counts from there, and follows the other sources.
  // None on the command line, which counts in memory for one run.
  std::optional<std::string> stationNumbers;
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

// The numbering of a run: the field each chip's number goes into, and where
// the numbers come from (the database's source is made by the caller).
struct SerialPlan {
  SerialField field;
  std::unique_ptr<SerialSource> source;
};

// Checks the field against the chip (a usage error); for a serial file reads
// it (a file error: also a missing one without a start) and checks that the
// first round's numbers fit the field. Without --serial: nothing.
// `notice` hears what the numbering waits for (another process's lock) and
// a new serial file; `stopAsked` ends that wait.
std::optional<SerialPlan> PlanSerials(const ProductionOptions& options, const MemoryImage& image,
                                      NumberingNotice notice, NumberingStopProbe stopAsked);

// `source` as the options use it: in the station, followed by its record of
// the numbers it handed out.
std::unique_ptr<SerialSource> FollowedByStation(const ProductionOptions& options,
                                                std::unique_ptr<SerialSource> source, NumberingNotice notice,
                                                NumberingStopProbe stopAsked);

}  // namespace yelk::production
