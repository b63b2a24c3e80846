// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A station's program runs over the time it worked, as the bars of a chart:
// by the hour, or for a longer time by the day or the week, so that a chart
// never has more bars than fit on a page. Every period from the first to the
// last is there, those without a chip too.
#include <cstdint>
#include <string>
#include <vector>

#include "report/result_tally.h"

namespace yelk::report {

enum class Period { Hour, Day, Week, FourWeeks, Quarter };

struct Bucket {
  Millis start = 0;  // a wall time (ReportClock::Wall)
  std::uint64_t passed = 0;
  std::uint64_t failed = 0;
  std::uint64_t unverified = 0;  // of the passed
};

struct ShiftBuckets {
  Period period = Period::Hour;
  std::vector<Bucket> buckets;
};

inline constexpr std::size_t MaxBuckets = 48;

ShiftBuckets BucketsOf(const StationTally& station);
// "08:00" for an hour, "2026-05-04" for a day or longer.
std::string BucketLabel(const ShiftBuckets& buckets, std::size_t index);
// The days the buckets cover: "2026-05-04", or "2026-05-04 – 2026-05-05".
std::string BucketDays(const ShiftBuckets& buckets);
// "per hour", "per day"...
const char* PeriodName(Period period);

}  // namespace yelk::report
