// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The damaged records of a HEX file as a compiler names a line, so that an
// editor can jump to it: "app.hex:12: data record: checksum DF, the record
// needs DE".
#include <iosfwd>
#include <string>

#include "files/intel_hex_reader.h"

namespace yelk::cli {

std::string HexProblemText(const std::string& path, const HexLineProblem& problem);

// The listed problems, one a line, then how many more there were.
void PrintHexProblems(std::ostream& out, const std::string& path, const HexReadResult& read);

}  // namespace yelk::cli
