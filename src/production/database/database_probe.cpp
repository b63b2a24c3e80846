// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_probe.h"

#include <QFile>

#include "production/database/database_thread.h"
#include "production/database/result_spool.h"
#include "production/production_errors.h"

namespace yelk::production {

namespace {

std::size_t LinesIn(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return std::size_t(file.readAll().count('\n'));
}

}  // namespace

std::size_t SpooledRows(const DatabaseThread& database) {
  return LinesIn(database.Identity().empty() ? SpoolPathOfTarget(database.Target()) : SpoolPath(database.Identity()));
}

// A database not reached is named by its target: what was spooled for it
// under that name is all that can be counted.
DatabaseProbe ProbeDatabase(const std::string& target, std::function<void(const std::string&)> notice,
                            std::function<bool()> stopAsked) {
  DatabaseProbe probe;
  probe.status.used = true;
  try {
    const DatabaseThread database(ParseDatabaseTarget(target), nullptr, std::move(notice), std::move(stopAsked));
    probe.status.connected = !database.Lost();
    probe.status.spooled = SpooledRows(database);
  } catch (const UsageError& error) {
    probe.problem = error.what();
  } catch (const FileError& error) {
    probe.problem = error.what();
    probe.stopped = dynamic_cast<const StoppedWaiting*>(&error) != nullptr;
    probe.status.spooled = LinesIn(SpoolPathOfTarget(ParseDatabaseTarget(target)));
  }
  return probe;
}

}  // namespace yelk::production
