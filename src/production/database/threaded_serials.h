// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The database's numbers (DatabaseSerials) reserved on the database's own
// thread, with a deadline: a round waits for its numbers, never for ever. A
// connection found dead (the server restarted) is opened again and the
// reservation tried once more: a reservation that did commit before the
// connection went leaves a gap, never a number twice.
#include <QString>
#include <memory>
#include <string>

#include "production/database/database_thread.h"
#include "production/serial_source.h"

namespace yelk::production {

class DatabaseSerials;

class ThreadedSerials : public SerialSource {
 public:
  // Checks, changing nothing, that the numbering row may be written; throws
  // DatabaseError.
  ThreadedSerials(DatabaseThread& database, std::string name, std::uint64_t start);
  ~ThreadedSerials() override;
  std::uint64_t Reserve(const SerialField& field, std::size_t count) override;

 private:
  // The DatabaseSerials of one connection, touched only by the job that
  // holds it: after a lost wait the next jobs get a new one.
  struct Connection {
    QString name;
    std::unique_ptr<DatabaseSerials> serials;
    ~Connection();
  };

  DatabaseThread& m_database;
  std::string m_name;
  std::uint64_t m_start;
  std::shared_ptr<Connection> m_connection;
};

}  // namespace yelk::production
