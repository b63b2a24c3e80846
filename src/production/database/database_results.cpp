// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_results.h"

#include <QJsonDocument>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "production/database/result_row.h"
#include "production/database/result_spool.h"
#include "common/texts.h"

namespace yelk::cli {

DatabaseResults::DatabaseResults(FloorDatabase& database, std::string station)
    : m_database(database), m_station(std::move(station)), m_spoolPath(SpoolPath(database.Target())) {
  if (const std::size_t delivered = DeliverSpool(m_database, m_spoolPath))
    std::cerr << text::CliDbSpoolDelivered << delivered << " (" << m_spoolPath << ")" << std::endl;
  m_database.TryAndRollBack([&] {
    ChipRecord probe{};
    probe.chip = probe.port = probe.message = "probe";
    InsertResultRow(m_database, MakeResultRow(probe, m_station));
  });
}

bool DatabaseResults::Insert(const ResultRow& row) {
  const auto began = std::chrono::steady_clock::now();
  try {
    InsertResultRow(m_database, row);
  } catch (const DatabaseError&) {
    if (!m_database.Reconnect()) return false;
    try {
      InsertResultRow(m_database, row);
    } catch (const DatabaseError&) {
      return false;
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  char line[64];
  std::snprintf(line, sizeof line, "inserted a result in %.3f ms", ms);
  m_database.Trace(line);
  return true;
}

bool DatabaseResults::Put(const ChipRecord& record) {
  const ResultRow row = MakeResultRow(record, m_station);
  if (!m_lost && Insert(row)) return true;
  if (!m_lost) m_reason = m_database.LastError();
  m_lost = true;
  try {
    if (!m_spool) m_spool = std::make_unique<LineFile>(m_spoolPath);
    if (m_spool->Append(QJsonDocument(row.fields).toJson(QJsonDocument::Compact).toStdString())) return false;
  } catch (const FileError&) {
  }
  m_spoolFailed = true;
  return false;
}

std::string DatabaseResults::Problem() const {
  const std::string reason = " (" + m_database.Target().shown + ": " + m_reason + ")";
  if (m_spoolFailed) return text::CliDbSpoolFailed + reason + " (" + m_spoolPath + ")";
  return text::CliDbSpooled + reason + " (" + m_spoolPath + ")";
}

}  // namespace yelk::cli
