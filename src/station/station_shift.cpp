// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_shift.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTimeZone>
#include <algorithm>

#include "link/user_config.h"
#include "production/production_errors.h"

namespace yelk {

namespace {

report::Millis SystemNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The day of a time on the station's wall clock.
report::Millis DayOf(report::Millis time) {
  // Integer division drops the time of day, so two times fall on the same day exactly when their
  // quotients are equal.
  return report::ReportClock(false).Wall(time) / report::DayMillis;
}

std::optional<report::Millis> StoredStart() {
  const auto config = ReadUserConfig();
  const QString text = config->Settings().value("shift/start").toString();
  if (text.isEmpty()) return std::nullopt;
  return report::ParseUtcTime(text.toStdString());
}

void StoreStart(report::Millis start) {
  // Written in UTC with milliseconds, so time 0 becomes "1970-01-01T00:00:00.000Z". StoredStart
  // parses this text back, so the two must keep the same form.
  const QString text = QDateTime::fromMSecsSinceEpoch(start, QTimeZone::utc()).toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
  ChangeUserConfig([&text](QSettings& config) { config.setValue("shift/start", text); });
}

QString StationNameOr(const QString& station) {
  return station.trimmed().isEmpty() ? QSysInfo::machineHostName() : station.trimmed();
}

}  // namespace

StationShift::StationShift(QObject* parent, Clock now) : QObject(parent), m_now(now ? std::move(now) : SystemNow) {
  // Tally() dereferences this pointer, so an empty tally has to exist before a shift begins.
  m_tally = std::make_unique<report::ResultTally>(report::ReportFilter{}, report::ReportClock(false));
}

StationShift::~StationShift() = default;

void StationShift::Open(const QString& log, const QString& station) {
  m_log = log.trimmed();
  m_station = StationNameOr(station);
  const auto start = StoredStart();
  // A kept start counts only if it is of today and not ahead of the clock, as it would be after
  // the clock was set back. Otherwise m_start stays empty and the next RoundStarting begins a
  // shift.
  if (start && DayOf(*start) == DayOf(m_now()) && *start <= m_now()) {
    Restart(*start);
    ReadLog(true);
  }
  emit Changed();
}

void StationShift::RoundStarting(const QString& log, const QString& station, const std::string& chip,
                                 const std::optional<std::string>& file) {
  m_chip = chip;
  m_file = file;
  // Compared before the members are overwritten below. An empty station stands for the host name
  // on both sides, so spelling that name out is no change.
  const bool otherLog = log.trimmed() != m_log || StationNameOr(station) != m_station;
  m_log = log.trimmed();
  m_station = StationNameOr(station);
  if (!m_start || DayOf(*m_start) != DayOf(m_now())) {
    BeginShift();
  } else if (otherLog) {
    // The shift keeps its start, but the old log's counts go and the new log is read in their
    // place. With no new log the counts stand at zero.
    Restart(*m_start);
    ReadLog(true);
    emit Changed();
  }
}

void StationShift::BeginShift() {
  const report::Millis now = m_now();
  StoreStart(now);
  Restart(now);
  // What the log holds already is of an earlier shift.
  m_logEnd = m_log.isEmpty() ? 0 : std::uint64_t(std::max<qint64>(0, QFileInfo(m_log).size()));
  emit Changed();
}

// The chip's line is in the log before its end is told.
void StationShift::ChipEnded(const production::ChipSummary& chip) {
  if (!m_start) Restart(m_now());
  if (!m_log.isEmpty()) {
    ReadLog(false);
  } else {
    std::vector<std::string> steps = {"program"};
    if (chip.verified) steps.push_back("verify");
    // Goes through Count as a log line does, so the filter and the last serial work alike with and
    // without a log.
    Count({m_now(), m_station.toStdString(), m_chip, m_file, chip.serial, steps, chip.ok, chip.result, chip.stopped});
  }
  emit Changed();
}

void StationShift::Restart(report::Millis start) {
  m_start = start;
  m_tally = std::make_unique<report::ResultTally>(report::ReportFilter{start, std::nullopt}, report::ReportClock(false));
  m_lastSerial.reset();
  m_logEnd = 0;
  m_readings.clear();
}

// A log that shrank was begun anew: it is read again from its start. One
// that cannot be read, or is no regular file (/dev/full, a pipe), counts
// nothing; the round says why when it cannot take its lines.
void StationShift::ReadLog(bool fromStart) {
  if (m_log.isEmpty()) return;
  // With m_logEnd at 5000 and a file of 1200 bytes, reading begins again at 0. Callers that pass
  // true have called Restart first, so nothing is counted twice.
  if (fromStart || std::int64_t(m_logEnd) > QFileInfo(m_log).size()) {
    m_logEnd = 0;
    m_readings.clear();
  }
  try {
    const report::LogReading reading = report::LogReader::Read(
        m_log.toStdString(), m_station.toStdString(), [this](const report::ResultRecord& record) { Count(record); },
        {m_logEnd, true, true});
    // Reached only when the read did not throw; after an error the next chip's read begins at the
    // same place.
    m_logEnd = reading.end;
    if (reading.damaged > 0) m_readings.push_back(reading);
  } catch (const production::FileError&) {
  }
}

void StationShift::Count(const report::ResultRecord& record) {
  if (!m_tally->Filter().Takes(record)) return;
  // Every record is added under one station name, which is what lets OnlyStation take the first
  // entry as the whole shift.
  report::ResultRecord own = record;
  own.station = m_station.toStdString();  // the log is this station's
  m_tally->Add(own);
  // Ports end in any order: if 12 ends before 11, the last serial stays 12.
  if (record.serial && report::RunKind(record) == report::ProgramKind)
    m_lastSerial = std::max(m_lastSerial.value_or(0), *record.serial);
}

namespace {

// Null until something is counted; the four counts below then give 0.
const report::StationTally* OnlyStation(const report::ResultTally& tally) {
  const auto& stations = tally.Stations();
  return stations.empty() ? nullptr : &stations.begin()->second;
}

}  // namespace

std::uint64_t StationShift::Passed() const {
  const report::StationTally* station = OnlyStation(*m_tally);
  return station ? station->passed : 0;
}

// These chips are in Passed too: the window shows 10 passed with 3 unverified as 7 and 3.
std::uint64_t StationShift::Unverified() const {
  const report::StationTally* station = OnlyStation(*m_tally);
  return station ? station->unverified : 0;
}

std::uint64_t StationShift::Failed() const {
  const report::StationTally* station = OnlyStation(*m_tally);
  return station ? station->failed : 0;
}

std::uint64_t StationShift::Stopped() const {
  const report::StationTally* station = OnlyStation(*m_tally);
  return station ? station->stopped : 0;
}

}  // namespace yelk
