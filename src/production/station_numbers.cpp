// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/station_numbers.h"

#include <cerrno>
#include <charconv>
#include <fstream>

#include "common/number_text.h"
#include "common/texts.h"
#include "production/production_errors.h"
#include "production/state_directory.h"

namespace yelk::production {

namespace {

// Hands out runs of serial numbers and keeps, in one text file per field, the next number above
// them. Reserve either counts on from that record by itself (Count), or lets an inner source give
// the numbers and then raises the record behind it (Follow). Both hold the record's lock while
// they read and save it. The check functions compare a proposed number with the record, and for a
// start with the log too, and throw before anything is saved.
const char* FormatName(SerialFormat format) {
  switch (format) {
    case SerialFormat::LittleEndian: return "le";
    case SerialFormat::Decimal: return "dec";
    case SerialFormat::BigEndian: break;
  }
  return "be";
}

// The number after "serial": in a line the log wrote; none for null. A
// string in the line cannot hold the key unescaped.
std::optional<std::uint64_t> SerialInLine(const std::string& line) {
  static constexpr std::string_view Key = "\"serial\":";
  // The first match counts, and the digits end at the first other character: "serial":42, gives
  // 42.
  const std::size_t at = line.find(Key);
  if (at == std::string::npos) return std::nullopt;
  const char* begin = line.data() + at + Key.size();
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(begin, line.data() + line.size(), value, 10);
  // A number too large for 64 bits is an error here too, so its line counts as one without a
  // number.
  if (error != std::errc() || end == begin) return std::nullopt;
  return value;
}

}  // namespace

// Address, width and format all go into the name, so fields that differ in any of them keep
// separate records; a little-endian field of width 4 ends in "-4-le.txt".
std::string StationNumbersPath(const SerialField& field) {
  return InStateDirectory("numbers-" + Hex5(field.address) + "-" + std::to_string(field.width) + "-" +
                          FormatName(field.format) + ".txt");
}

std::optional<std::uint64_t> HighestLoggedSerial(const std::string& logPath) {
  std::ifstream log(logPath);
  if (!log) {
    // A log that does not exist yet holds no numbers. Another failure to open must not pass for
    // that, or a start would go unchecked against numbers already logged.
    if (errno == ENOENT) return std::nullopt;
    CheckRead({FileStatus::CantOpen, errno}, FileKind::Binary, logPath);
  }
  std::optional<std::uint64_t> highest;
  // The maximum is kept, not the last number read, so the order of the lines does not matter.
  for (std::string line; std::getline(log, line);)
    if (const auto serial = SerialInLine(line)) highest = std::max(highest.value_or(0), *serial);
  // Reaching the end of the file does not set bad(); only a real read error does, and the maximum
  // so far could then be too low.
  if (log.bad()) CheckRead({FileStatus::ReadFailed, errno}, FileKind::Binary, logPath);
  return highest;
}

void CheckStationNext(const std::string& numbersPath, const std::string& serialFile, std::uint64_t next) {
  const std::optional<std::uint64_t> stationNext = ReadNextSerial(numbersPath);
  // The record holds the next free number, so being equal is fine: with 120 stored, 119 was the
  // last handed out; 120 passes and 119 throws.
  if (!stationNext || next >= *stationNext) return;
  throw FileError(text::NumberingFileBehind + (": " + std::to_string(next) + text::NumberingHandedOutTo +
                                               std::to_string(*stationNext - 1) + " (" + serialFile + "; " +
                                               text::NumberingStoredNext + std::to_string(*stationNext) + ")"));
}

void CheckStationStart(const std::string& numbersPath, const std::optional<std::string>& log, std::uint64_t start) {
  const std::optional<std::uint64_t> next = ReadNextSerial(numbersPath);
  const std::optional<std::uint64_t> logged = log ? HighestLoggedSerial(*log) : std::nullopt;
  std::optional<std::uint64_t> highest = logged;
  // A stored 0 means nothing was handed out; without the test, 0 - 1 would wrap to the largest
  // 64-bit value and refuse every start. With 120 stored and 125 the highest logged, the highest
  // is 125: start 125 is refused, 126 passes.
  if (next && *next > 0) highest = std::max(highest.value_or(0), *next - 1);
  if (!highest || start > *highest) return;
  std::string numbers = text::NumberingStart + std::to_string(start) + text::NumberingHandedOutTo +
                        std::to_string(*highest) + " (";
  if (next) numbers += text::NumberingStoredNext + std::to_string(*next);
  if (next && logged) numbers += "; ";
  if (logged) numbers += text::NumberingLogHighest + std::to_string(*logged);
  ThrowUsage(text::NumberingStartTooLow, numbers + ")");
}

StationNumbers::StationNumbers(std::string path, std::optional<std::string> log, std::optional<std::uint64_t> start,
                               std::unique_ptr<SerialSource> inner, NumberingNotice notice,
                               NumberingStopProbe stopAsked)
    : m_path(std::move(path)),
      m_log(std::move(log)),
      m_start(start),
      m_inner(std::move(inner)),
      m_notice(std::move(notice)),
      m_stopAsked(std::move(stopAsked)) {}

std::uint64_t StationNumbers::Reserve(const SerialField& field, std::size_t count) {
  if (!m_inner) return Count(field, count);
  const std::uint64_t first = m_inner->Reserve(field, count);
  // The inner source has given its numbers by now: if this throws, the caller gets none of them.
  Follow(first + count);
  return first;
}

// A start given is checked once, at the first round; the rounds after go on
// from the record, which must still be there.
std::uint64_t StationNumbers::Count(const SerialField& field, std::size_t count) {
  // Held until the function returns, so that no other holder of this lock can read the same next
  // number between the read and the save.
  const SerialLock lock(m_path, m_notice, m_stopAsked);
  std::uint64_t first = 0;
  if (m_start) {
    CheckStationStart(m_path, m_log, *m_start);
    CheckRoundNumbers(field, *m_start, count);
    first = *m_start;
  } else if (const auto next = ReadNextSerial(m_path)) {
    CheckStoredRoom(m_path, *next, field, count);
    first = *next;
  } else {
    throw FileError(text::NumberingStoreGone + (" (" + m_path + ")"));
  }
  // Saved before the numbers are returned: first 100 and count 8 store 108. If the save throws,
  // m_start is still set, and the next call checks the start again.
  ReserveSerials(m_path, first + count);
  m_start.reset();
  return first;
}

// The record never goes back: it only moves up to what was handed out.
void StationNumbers::Follow(std::uint64_t nextFree) {
  const SerialLock lock(m_path, m_notice, m_stopAsked);
  const std::optional<std::uint64_t> next = ReadNextSerial(m_path);
  // A missing record is created here. With 120 stored, a nextFree of 108 changes nothing.
  if (!next || *next < nextFree) ReserveSerials(m_path, nextFree);
}

}  // namespace yelk::production
