// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// report --html: the outline as one page that needs nothing beside it: its
// styles in the page, its charts as inline SVG, no script, nothing fetched.
// Printed, it is A4 with every station on a page of its own; tables wrap
// their long cells rather than run off the paper, and repeat their heads on
// each page they cross.
#include <string>

#include "report/report_outline.h"

namespace yelk::report {

std::string ReportPage(const ReportOutline& outline);

}  // namespace yelk::report
