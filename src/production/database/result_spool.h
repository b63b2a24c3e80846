// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a database did not take while it was away, one JSON object a line,
// in $XDG_STATE_HOME/yelkisp/ (default ~/.local/state/yelkisp/), one file per
// database. The next run that reaches the database delivers them first, in
// one transaction, and then empties the file; the rows' ids make a delivery
// that is cut short and done again store each row once.
#include <cstddef>
#include <string>

#include "production/database/database_target.h"
#include "production/database/floor_database.h"

namespace yelk::cli {

std::string SpoolPath(const DatabaseTarget& target);

// Delivers the spool at `path` (nothing when there is none) and returns how
// many rows it held. Throws DatabaseError or FileError; the spool then stays.
std::size_t DeliverSpool(FloorDatabase& database, const std::string& path);

}  // namespace yelk::cli
