// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's shift: the results since it began, summed up as the report
// sums them, for the counts and charts under the tiles and for "Raport
// zmiany". A shift begins with the first round of a day, or when the
// operator starts a new one; its start is kept in the user's configuration
// (group "shift"), so that a station opened again within the shift reads its
// own log from that time on and counts on from there. With a log each chip's
// result is read back from it as the chip ends (the log's words, as the
// report has them); without one the chip's end itself is counted, and the
// shift lasts as long as the window.
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "production/round_view.h"
#include "report/log_reader.h"
#include "report/result_tally.h"

namespace yelk {

class StationShift : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<report::Millis()>;

  // `now`: the time, for tests of a day's change; the system's by default.
  explicit StationShift(QObject* parent = nullptr, Clock now = {});
  ~StationShift() override;

  // At the window's start: the shift kept from before, if it began today,
  // and the results of `log` since then.
  void Open(const QString& log, const QString& station);
  // Before each round: a shift begins unless one began today; a log other
  // than the one read is read since the shift's start.
  void RoundStarting(const QString& log, const QString& station, const std::string& chip,
                     const std::optional<std::string>& file);
  void ChipEnded(const production::ChipSummary& chip);
  // "Nowa zmiana": a shift begins now, with nothing counted.
  void BeginShift();

  const report::ResultTally& Tally() const { return *m_tally; }
  std::optional<report::Millis> Start() const { return m_start; }
  // Program runs that passed (the unverified among them), failed, or were
  // stopped, which is neither.
  std::uint64_t Passed() const;
  std::uint64_t Unverified() const;
  std::uint64_t Failed() const;
  std::uint64_t Stopped() const;
  std::optional<std::uint64_t> LastSerial() const { return m_lastSerial; }
  const QString& Log() const { return m_log; }
  const QString& StationName() const { return m_station; }
  // The damaged lines of the log's readings, for the report.
  const std::vector<report::LogReading>& Readings() const { return m_readings; }

 signals:
  void Changed();

 private:
  void Restart(report::Millis start);
  void ReadLog(bool fromStart);
  void Count(const report::ResultRecord& record);

  Clock m_now;
  QString m_log, m_station;
  std::string m_chip;
  std::optional<std::string> m_file;
  std::optional<report::Millis> m_start;
  std::unique_ptr<report::ResultTally> m_tally;
  std::optional<std::uint64_t> m_lastSerial;
  std::uint64_t m_logEnd = 0;  // the log is read up to here
  std::vector<report::LogReading> m_readings;
};

}  // namespace yelk
