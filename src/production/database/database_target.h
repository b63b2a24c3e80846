// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --db TARGET: a PostgreSQL URI, postgresql://[USER[:PASSWORD]@]HOST[:PORT]/DBNAME[?PARAMS]
// (its parameters, sslmode or host=/run/postgresql among them, passed on to
// libpq as they stand, so that ~/.pgpass, PGPASSWORD and PGSERVICE work), or
// the path of a SQLite database file.
#include <QString>
#include <string>

namespace yelk::production {

struct DatabaseTarget {
  bool postgres = false;
  QString host, database, user, password;  // database: the SQLite file's path
  int port = -1;
  QString connectOptions;  // libpq's "key='value' ..."
  std::string shown;       // the target for messages: never with its password
  std::string key;         // the same database gives the same key (names its spool)
};

// Throws a usage error for a URI that cannot be read.
DatabaseTarget ParseDatabaseTarget(const std::string& text);

}  // namespace yelk::production
