// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/production_floor.h"

#include "production/database/threaded_serials.h"

namespace yelk::production {

// The log comes before the database: a chip's line is on the disk before
// its row is tried.
ProductionFloor ReachFloor(const ProductionOptions& options, const MemoryImage& image, const FloorHooks& hooks,
                           DatabaseSeam seam) {
  ProductionFloor floor;
  floor.serial = PlanSerials(options, image, hooks.notice, hooks.stopAsked);
  if (options.log) floor.log = std::make_unique<ChipLog>(*options.log);
  if (!options.db) return floor;
  const NumberingNotice notice = hooks.notice;
  floor.database = std::make_unique<DatabaseThread>(
      ParseDatabaseTarget(*options.db), options.trace ? hooks.dbTrace : nullptr,
      [notice](const std::string& line) { notice(NoticeKind::Waiting, line); }, hooks.dbStopAsked, std::move(seam));
  if (floor.serial && !floor.serial->source)
    floor.serial->source = FollowedByStation(
        options, std::make_unique<ThreadedSerials>(*floor.database, options.serialName, options.serialStart.value_or(1)),
        hooks.notice, hooks.stopAsked);
  floor.results = std::make_unique<DatabaseResults>(
      *floor.database, options.station, [notice](const std::string& line) { notice(NoticeKind::Note, line); });
  return floor;
}

}  // namespace yelk::production
