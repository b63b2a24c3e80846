// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A station's charts, made with Qt Charts for every face that shows them:
// the station's window, the page (as SVG) and the PDF. Program runs per
// period, passed (verified), unverified and failed stacked; the yield of
// each period that had a chip, as points on a line; the failures by
// message. No legend and no title: the face that shows a chart says what it
// is, each in its way.
#include <QChart>
#include <QColor>
#include <memory>

#include "report/failure_bars.h"
#include "report/shift_buckets.h"

namespace yelk::report {

inline const QColor PassedColour{0x2e, 0x7d, 0x32};
inline const QColor FailedColour{0xc6, 0x28, 0x28};
// The station's tile of a chip programmed without a verify.
inline const QColor UnverifiedColour{0x15, 0x65, 0xc0};
inline const QColor YieldColour{0x15, 0x65, 0xc0};
inline const QColor FailureColour{0xef, 0x6c, 0x00};

// Null when there is nothing to draw: no program run, no failure.
std::unique_ptr<QChart> ChipsChart(const ShiftBuckets& buckets);
std::unique_ptr<QChart> YieldChart(const ShiftBuckets& buckets);
// A message longer than `maxLabel` is cut on the axis (the tables have it
// whole).
std::unique_ptr<QChart> FailuresChart(const std::vector<FailureBar>& bars, int maxLabel = 36);

}  // namespace yelk::report
