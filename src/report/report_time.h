// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Times of the report as milliseconds since 1970 (UTC), and how they are
// read and shown: the log's "2026-05-04T15:02:11.384Z", a day of --since and
// the hours of the charts, in local time (the TZ of the process) or in UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yelk::report {

using Millis = std::int64_t;

// "YYYY-MM-DDTHH:MM:SS[.fraction]Z", as the log writes it; none for any
// other text.
std::optional<Millis> ParseUtcTime(std::string_view text);

// Where the report's times are shown: the local zone, or UTC.
class ReportClock {
 public:
  explicit ReportClock(bool utc) : m_utc(utc) {}
  bool Utc() const { return m_utc; }
  // The zone's offset from UTC at `time`, in milliseconds.
  Millis Offset(Millis time) const;
  // The wall clock's reading at `time`, counted as if it were UTC: its
  // hours and days start on the zone's own.
  Millis Wall(Millis time) const { return time + Offset(time); }
  // "2026-05-04T17:02:11.384+02:00", or "2026-05-04T15:02:11.384Z" in UTC.
  std::string Text(Millis time) const;
  // Midnight that starts the day `date` ("YYYY-MM-DD") in the zone; none
  // for a text that is no date.
  std::optional<Millis> DayStart(std::string_view date) const;

 private:
  bool m_utc;
  // The last offset asked for, for the quarter hour it holds in: the log's
  // lines come in time order, and a zone changes its offset on a quarter.
  mutable Millis m_cachedSlot = -1;
  mutable Millis m_cachedOffset = 0;
};

// A wall time (see ReportClock::Wall) as "2026-05-04 17:00" or as the date
// alone.
std::string WallText(Millis wall, bool withTime = true);

inline constexpr Millis HourMillis = 3600 * 1000;
inline constexpr Millis DayMillis = 24 * HourMillis;

}  // namespace yelk::report
