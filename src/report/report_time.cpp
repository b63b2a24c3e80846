// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace yelk::report {

namespace {

// Converts between the report's text times and milliseconds since 1970. Parsing checks fixed
// positions in the text and counts days with calendar arithmetic, without the process's zone.
// Showing goes the other way: ReportClock adds the zone's offset to get a wall time, which is then
// split into fields as if it were UTC. The offset is looked up per quarter hour and kept for the
// next call. Divisions round down, so that times before 1970 fall in the right second and quarter.
constexpr Millis QuarterMillis = 15 * 60 * 1000;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar
// (Howard Hinnant's days_from_civil).
std::int64_t DaysFromCivil(int year, unsigned month, unsigned day) {
  // The year is counted from March, which puts the leap day at its end. For 2026-05-04 the era is
  // 5, the year in it 26, the day of the year 64 and the day of the era 9560: 730485 + 9560 -
  // 719468 = 20577.
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = unsigned(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return std::int64_t(era) * 146097 + std::int64_t(dayOfEra) - 719468;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  // Says no when the text is too short, so callers may ask for a position past its end.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysIn(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : Days[month - 1];
}

// "YYYY-MM-DD" at `at`: the day's number since 1970.
std::optional<std::int64_t> ParseDate(std::string_view text, std::size_t at = 0) {
  int year, month, day;
  if (!Digits(text, at, 4, year) || text.size() < at + 10 || text[at + 4] != '-' || !Digits(text, at + 5, 2, month) ||
      text[at + 7] != '-' || !Digits(text, at + 8, 2, day))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return std::nullopt;
  return DaysFromCivil(year, unsigned(month), unsigned(day));
}

std::tm UtcFields(Millis wall) {
  // Plain division rounds towards zero: -1 ms would land in second 0 instead of second -1.
  const std::time_t seconds = std::time_t(wall >= 0 ? wall / 1000 : (wall - 999) / 1000);
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  return fields;
}

// Keeps the remainder positive to match UtcFields: -1 ms is 999 of the second before.
int MillisOf(Millis time) { return int(((time % 1000) + 1000) % 1000); }

}  // namespace

std::optional<Millis> ParseUtcTime(std::string_view text) {
  const auto day = ParseDate(text);
  int hour, minute, second;
  if (!day || text.size() < 20 || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
      !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
    return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::size_t at = 19;
  Millis millis = 0;
  if (text[at] == '.') {
    const std::size_t first = ++at;
    // Digits after the third are read but add nothing, as scale has become 0: ".3849" is 384 ms,
    // cut and not rounded.
    for (Millis scale = 100; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
      millis += (text[at] - '0') * scale;
    if (at == first || at - first > 9) return std::nullopt;
  }
  // The Z must be the last character, so trailing text or another zone is refused.
  if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
  return (*day * 86400 + hour * 3600 + minute * 60 + second) * 1000 + millis;
}

Millis ReportClock::Offset(Millis time) const {
  if (m_utc) return 0;
  // Rounds down for negative times too: -900001 ms is in slot -2, not -1.
  const Millis slot = time >= 0 ? time / QuarterMillis : (time - QuarterMillis + 1) / QuarterMillis;
  if (slot == m_cachedSlot) return m_cachedOffset;
  const std::time_t seconds = std::time_t(slot * (QuarterMillis / 1000));
  std::tm local{};
  localtime_r(&seconds, &local);
  m_cachedSlot = slot;
  m_cachedOffset = Millis(local.tm_gmtoff) * 1000;
  return m_cachedOffset;
}

std::string ReportClock::Text(Millis time) const {
  const std::tm fields = UtcFields(Wall(time));
  char text[48];
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
  // The milliseconds come from the time itself, since an offset of whole seconds does not change
  // them.
  length += std::size_t(std::snprintf(text + length, sizeof text - length, ".%03d", MillisOf(time)));
  if (m_utc) return std::string(text, length) + "Z";
  // The sign is written apart from the hours, or an offset of -30 minutes would lose it: it gives
  // "-00:30".
  const long minutes = long(Offset(time) / 60000);
  std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                std::labs(minutes) % 60);
  return text;
}

std::optional<Millis> ReportClock::DayStart(std::string_view date) const {
  if (date.size() != 10) return std::nullopt;
  const auto day = ParseDate(date);
  if (!day) return std::nullopt;
  const Millis wall = *day * DayMillis;
  if (m_utc) return wall;
  // The offset at the wall time taken as UTC is near; the offset at the
  // time it gives is the zone's own for that midnight.
  Millis time = wall - Offset(wall);
  // Matters when the offset changes near midnight. If a zone goes from +10:00 to +11:00 at 02:00
  // that day, the first guess is 13:00 UTC the day before, where +10:00 still holds, and this
  // gives the right 14:00 UTC.
  time = wall - Offset(time);
  return time;
}

// Adds no offset: the wall time has it already.
std::string WallText(Millis wall, bool withTime) {
  const std::tm fields = UtcFields(wall);
  char text[32];
  std::strftime(text, sizeof text, withTime ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", &fields);
  return text;
}

}  // namespace yelk::report
