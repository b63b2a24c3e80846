// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long the station waits for the database. The engines' own bounds
// (libpq's connect_timeout, the server's statement and lock time-outs,
// SQLite's busy time-out) end an ordinary wait with an error the station can
// name; the station's own deadline, a little longer, ends the waits that no
// engine bounds: a frozen server answers nothing at all.
#include <chrono>

namespace yelk::production::deadline {

using std::chrono::milliseconds;

// The server's and SQLite's bounds on one statement and on a lock it waits for.
inline constexpr milliseconds EngineStatement{4000};
// Shorter than a statement's, so that a wait for a lock ends as what it is.
inline constexpr milliseconds EngineLock{3000};
// Connecting and checking the tables (libpq's connect_timeout is 10 s).
inline constexpr milliseconds Connect{12000};
// A round's numbers: the row lock of a busy floor is held for milliseconds.
inline constexpr milliseconds Reserve{10000};
// One result row, a check that the database may be written, a spooled row.
inline constexpr milliseconds Row{6000};
// The report's reading of the results: the server ends its statement within
// EngineStatement; the rest is the counting of the rows as they come.
inline constexpr milliseconds Report{20000};
// After this the station says what it waits for.
inline constexpr milliseconds Patience{1000};
// After a stop signal: a row on its way may still land, then the station goes.
inline constexpr milliseconds AfterStop{400};

}  // namespace yelk::production::deadline
