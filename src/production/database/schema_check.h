// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables as they are, against the columns this program writes: a column
// that is missing, or whose type would refuse or change what is written
// (`serial INTEGER` refuses numbers past 2^31 on PostgreSQL), is found before
// any chip gets a byte, instead of with a chip's row.
#include <string>

namespace yelk::production {

class FloorDatabase;

// "yelkisp_results.serial is integer, not bigint", "... is missing", or
// empty when every column the tables of `version` have is as written.
std::string FirstSchemaDifference(FloorDatabase& database, bool postgres, int version);

}  // namespace yelk::production
