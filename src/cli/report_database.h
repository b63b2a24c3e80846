// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's database: opened read-only on a thread of its own and read
// with deadlines, as a station works its own, so that a server that freezes
// after the report connected ends it with 3 instead of a wait for ever.
#include "production/database/database_target.h"
#include "production/database/database_thread.h"

namespace yelk::cli {

// Connects within the station's deadline and runs `read` on the database's
// thread within deadline::Report, saying after a second what it waits for.
// Throws DatabaseError (exit 3) when the database cannot be used or does not
// answer in time. `read` may still be running on a thread left behind: it
// must own what it writes to. With a thread left behind the process tells
// the error and leaves at once (QuickExit).
void ReadReportDatabase(const production::DatabaseTarget& target, const production::DatabaseThread::Work& read);

}  // namespace yelk::cli
