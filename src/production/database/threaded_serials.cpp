// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/threaded_serials.h"

#include "common/texts.h"
#include "production/database/database_deadlines.h"
#include "production/database/database_serials.h"

namespace yelk::production {

// Runs DatabaseSerials on the database's thread and hands the reserved number back to the waiting
// caller. The jobs capture copies and shared pointers, not this object, so one that outlasts its
// deadline still has valid memory to work on. Reserve goes on using the DatabaseSerials made by
// the constructor until the connection changes or a call fails. The destructors stand here because
// DatabaseSerials is a complete type only in this file, as its unique_ptr needs.
ThreadedSerials::Connection::~Connection() = default;
ThreadedSerials::~ThreadedSerials() = default;

ThreadedSerials::ThreadedSerials(DatabaseThread& database, std::string name, std::uint64_t start)
    : m_database(database), m_name(std::move(name)), m_start(start), m_connection(std::make_shared<Connection>()) {
  auto connection = m_connection;
  const std::string row = m_name;
  const std::uint64_t first = m_start;
  m_database.Call(text::DbChecking, deadline::Row, [connection, row, first](FloorDatabase& floor) {
    connection->serials = std::make_unique<DatabaseSerials>(floor, row, first);
    connection->name = floor.Name();
  });
}

std::uint64_t ThreadedSerials::Reserve(const SerialField& field, std::size_t count) {
  auto connection = m_connection;
  // Shared with the job, which may still write its result after Reserve has thrown and left.
  auto first = std::make_shared<std::uint64_t>(0);
  const std::string row = m_name;
  const std::uint64_t start = m_start;
  try {
    m_database.Call(text::DbReserving, deadline::Reserve,
                    [connection, first, row, start, field, count](FloorDatabase& floor) {
                      for (int attempt = 0;; ++attempt) {
                        try {
                          if (!connection->serials || connection->name != floor.Name()) {
                            connection->serials = std::make_unique<DatabaseSerials>(floor, row, start);
                            connection->name = floor.Name();
                          }
                          *first = connection->serials->Reserve(field, count);
                          return;
                        } catch (const DatabaseError&) {
                          // An error on a live connection is the database's answer and goes to the
                          // caller. A dead one is reopened once; a failure of the second attempt
                          // is passed on.
                          if (attempt > 0 || floor.Alive() || !floor.Reconnect()) throw;
                          // The old object was made on the lost connection, and the name may be
                          // the same after reconnecting, so the check above would not replace it.
                          connection->serials.reset();
                        }
                      }
                    });
  } catch (const DatabaseError&) {
    m_connection = std::make_shared<Connection>();  // the old one may still be in the thread left behind
    throw;
  }
  return *first;
}

}  // namespace yelk::production
