// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/report_database.h"

#include "cli/cli_errors.h"
#include "common/stderr_lines.h"
#include "common/texts.h"
#include "production/database/database_deadlines.h"

namespace yelk::cli {

using production::DatabaseThread;

namespace {

void Read(const production::DatabaseTarget& target, const DatabaseThread::Work& read) {
  DatabaseThread database(target, {}, [](const std::string& line) { WriteStderrLine(line); }, {}, {},
                          production::DatabaseAccess::ReadOnly);
  database.Call(text::CliDbReading, production::deadline::Report, read);
}

}  // namespace

// The usual clean-up would wait for a thread stuck in a call, or tear down
// the connection it still uses.
void ReadReportDatabase(const production::DatabaseTarget& target, const DatabaseThread::Work& read) {
  try {
    Read(target, read);
  } catch (...) {
    if (!DatabaseThread::LeftBehind()) throw;
    DatabaseThread::QuickExit(TranslateErrors([]() -> int { throw; }));
  }
}

}  // namespace yelk::cli
