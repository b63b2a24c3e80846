// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// report --pdf: the outline printed on A4, as the page prints: every station
// on a page of its own, the charts drawn as vectors (not pictures of
// pixels), tables that repeat their heads on each page they cross.
#include <QByteArray>

#include "report/report_outline.h"

namespace yelk::report {

// The PDF file's bytes. Needs a QGuiApplication (the charts' and the text's
// fonts).
QByteArray ReportPdf(const ReportOutline& outline);

}  // namespace yelk::report
