// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a production run numbers its chips from and records them into,
// reached before any port is opened, the same for rounds and for a shift of
// sockets: the numbering, the log, and the stations' database with its
// results (and with program its numbers).
#include <functional>
#include <memory>
#include <optional>

#include "image/memory_image.h"
#include "production/chip_log.h"
#include "production/database/database_results.h"
#include "production/database/database_seam.h"
#include "production/database/database_thread.h"
#include "production/run_options.h"

namespace yelk::production {

struct ProductionFloor {
  std::optional<SerialPlan> serial;
  std::unique_ptr<ChipLog> log;
  // Declared before the results, which go first.
  std::unique_ptr<DatabaseThread> database;
  std::unique_ptr<DatabaseResults> results;
};

struct FloorHooks {
  NumberingNotice notice;            // what the numbering and the database wait for, and other lines
  NumberingStopProbe stopAsked;      // ends a wait for a serial file's lock
  std::function<bool()> dbStopAsked; // ends a wait for the database (asked from any thread)
  DatabaseTrace dbTrace;             // --trace: the database's lines, from its thread; none: no trace
};

// Checks the numbers, opens the log and reaches the database (delivering
// what earlier runs spooled, checking its rights). Throws UsageError,
// FileError or DatabaseError.
ProductionFloor ReachFloor(const ProductionOptions& options, const MemoryImage& image, const FloorHooks& hooks,
                           DatabaseSeam seam);

}  // namespace yelk::production
