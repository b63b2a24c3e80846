// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/run_options.h"

#include "common/texts.h"
#include "production/production_errors.h"
#include "production/serial_file.h"
#include "production/station_numbers.h"

namespace yelk::production {

// Turns a run's options into its numbering: the field and the source that fills it. PlanSerials
// checks the field against the image's last address, then picks one source: a serial file comes
// first, even with a database, then the database, then the station's record, then plain counting.
// For the database the plan comes back with a null source. FollowedByStation wraps a ready source
// in the station's record.
std::optional<SerialPlan> PlanSerials(const ProductionOptions& options, const MemoryImage& image,
                                      NumberingNotice notice, NumberingStopProbe stopAsked) {
  if (!options.serialField) return std::nullopt;
  if (!SerialFieldFits(*options.serialField, image.LastAddress)) ThrowUsage(text::SerialPastChip, "");
  SerialPlan plan{*options.serialField, nullptr};
  const std::size_t count = options.ports.size();
  if (options.serialFile) {
    SerialFile::FirstCheck checkFirst;
    // The lambda holds its own copies, so it does not need options to outlive this call; without a
    // station record checkFirst stays empty.
    if (options.stationNumbers)
      checkFirst = [numbers = *options.stationNumbers, log = options.log, file = *options.serialFile](
                       std::uint64_t first, bool begun) {
        if (begun)
          CheckStationStart(numbers, log, first);
        else
          CheckStationNext(numbers, file, first);
      };
    plan.source = std::make_unique<SerialFile>(*options.serialFile, options.serialStart, plan.field, count, notice,
                                               stopAsked, std::move(checkFirst), options.serialFileSeen);
    plan.source = FollowedByStation(options, std::move(plan.source), notice, stopAsked);
  } else if (!(options.db && options.handsOutNumbers)) {
    // With no start and four ports this checks first number 1 and count 4.
    CheckRoundNumbers(plan.field, options.serialStart.value_or(1), count);
    if (options.stationNumbers)
      plan.source = std::make_unique<StationNumbers>(*options.stationNumbers, options.log, options.serialStart,
                                                     nullptr, std::move(notice), std::move(stopAsked));
    else
      plan.source = std::make_unique<CountingSerials>(options.serialStart.value_or(1));
  }
  return plan;
}

std::unique_ptr<SerialSource> FollowedByStation(const ProductionOptions& options,
                                                std::unique_ptr<SerialSource> source, NumberingNotice notice,
                                                NumberingStopProbe stopAsked) {
  if (!options.stationNumbers) return source;
  // Takes over the wrapped source and passes no start, unlike the station's own numbering in
  // PlanSerials, which passes serialStart and a null source.
  return std::make_unique<StationNumbers>(*options.stationNumbers, options.log, std::nullopt, std::move(source),
                                          std::move(notice), std::move(stopAsked));
}

}  // namespace yelk::production
