// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One row of yelkisp_results: the log line's fields, the station and an id
// made once, when the chip ends. The id goes with the row through every retry
// and the spool, and the insert skips an id already there, so a row that is
// sent twice is stored once.
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <string>

#include "production/database/floor_database.h"
#include "production/chip_log.h"

namespace yelk::production {

struct ResultRow {
  QJsonObject fields;  // by column name; file, serial and the image sums may be null
};

ResultRow MakeResultRow(const ChipRecord& record, const std::string& station);
// Inserts the row unless its id is there already; throws DatabaseError.
void InsertResultRow(FloorDatabase& database, const ResultRow& row);

}  // namespace yelk::production
