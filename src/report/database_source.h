// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stations' database as a source of results for the report: the rows
// of yelkisp_results that the filter takes, one result at a time.
#include <functional>

#include "production/database/floor_database.h"
#include "report/result_record.h"

namespace yelk::report {

// Throws production::DatabaseError.
void ReadDatabaseResults(production::FloorDatabase& database, const ReportFilter& filter,
                         const std::function<void(const ResultRecord&)>& sink);

}  // namespace yelk::report
