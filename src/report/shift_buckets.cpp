// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shift_buckets.h"

#include "common/texts.h"

namespace yelk::report {

namespace {

// Turns a station's hourly counts into chart bars. BucketsOf tries the periods from shortest to
// longest, lays out empty buckets from the first hour to the last, then adds each hour to its
// bucket. The periods have fixed lengths in milliseconds, which lets plain division find both a
// period's start and a bucket's index.
constexpr Millis WeekMillis = 7 * DayMillis;
// 1970-01-01 was a Thursday: weeks start three days before it, on a Monday.
constexpr Millis FirstMonday = -3 * DayMillis;

Millis Length(Period period) {
  switch (period) {
    case Period::Hour: return HourMillis;
    case Period::Day: return DayMillis;
    case Period::Week: return WeekMillis;
    case Period::FourWeeks: return 4 * WeekMillis;
    case Period::Quarter: break;
  }
  return 13 * WeekMillis;
}

// Integer division rounds toward zero, so a negative offset is first lowered by step - 1: with
// step 7, an offset of -1 gives -7 / 7 = -1, the step before the origin.
Millis Floor(Millis value, Millis step, Millis origin) {
  const Millis offset = value - origin;
  return origin + (offset >= 0 ? offset / step : (offset - step + 1) / step) * step;
}

Millis StartOf(Millis wall, Period period) {
  return Floor(wall, Length(period), period == Period::Hour || period == Period::Day ? 0 : FirstMonday);
}

}  // namespace

ShiftBuckets BucketsOf(const StationTally& station) {
  ShiftBuckets result;
  if (station.hours.empty()) return result;
  const Millis first = station.hours.begin()->first, last = station.hours.rbegin()->first;
  for (const Period period : {Period::Hour, Period::Day, Period::Week, Period::FourWeeks, Period::Quarter}) {
    result.period = period;
    // A distance of 47 steps means 48 buckets, hence the strict comparison; 48 steps would make 49
    // and the next period is tried.
    if ((StartOf(last, period) - StartOf(first, period)) / Length(period) < Millis(MaxBuckets)) break;
  }
  const Millis step = Length(result.period);
  for (Millis start = StartOf(first, result.period); start <= last; start += step) result.buckets.push_back({start});
  for (const auto& [hour, counts] : station.hours) {
    // Both starts lie on the same grid, so the division is exact: by the hour, 10:00 in a chart
    // from 08:00 gets index 2.
    Bucket& bucket = result.buckets[std::size_t((StartOf(hour, result.period) - result.buckets.front().start) / step)];
    bucket.passed += counts.passed;
    bucket.failed += counts.failed;
    bucket.unverified += counts.unverified;
  }
  return result;
}

std::string BucketLabel(const ShiftBuckets& buckets, std::size_t index) {
  const Millis start = buckets.buckets[index].start;
  if (buckets.period != Period::Hour) return WallText(start, false);
  return WallText(start).substr(11);  // "2026-05-04 08:00"
}

std::string BucketDays(const ShiftBuckets& buckets) {
  if (buckets.buckets.empty()) return {};
  const std::string first = WallText(buckets.buckets.front().start, false);
  const Millis lastStart = buckets.buckets.back().start;
  // One millisecond before the next bucket starts, so that the last covered day is named: a week
  // from 2026-05-04 ends on 2026-05-10.
  const Millis lastEnd = buckets.period == Period::Hour ? lastStart : lastStart + Length(buckets.period) - 1;
  const std::string last = WallText(lastEnd, false);
  return first == last ? first : first + " – " + last;
}

const char* PeriodName(Period period) {
  switch (period) {
    case Period::Hour: return text::ReportPerHour;
    case Period::Day: return text::ReportPerDay;
    case Period::Week: return text::ReportPerWeek;
    case Period::FourWeeks: return text::ReportPerFourWeeks;
    case Period::Quarter: break;
  }
  return text::ReportPerQuarter;
}

}  // namespace yelk::report
