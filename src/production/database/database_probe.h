// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stations' database as a face tells it to the operator: whether it is
// there and how many rows wait in its spool. Asked of the rounds' database,
// or reached once on its own before any round, so that a station says from
// its start what it knows of the database.
#include <cstddef>
#include <functional>
#include <string>

#include "production/round_view.h"

namespace yelk::production {

class DatabaseThread;

// The rows waiting in the spool of `database` for the next run.
std::size_t SpooledRows(const DatabaseThread& database);

struct DatabaseProbe {
  DatabaseStatus status;
  std::string problem;  // why it cannot be used; empty when it can
  bool stopped = false;  // `stopAsked` ended the wait
};

// Connects to `target` and checks its tables as a round would, then lets go
// of it. `notice` hears what it waits for; `stopAsked` ends the wait.
DatabaseProbe ProbeDatabase(const std::string& target, std::function<void(const std::string&)> notice,
                            std::function<bool()> stopAsked);

}  // namespace yelk::production
