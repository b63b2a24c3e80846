// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers one station has handed out into one serial field, kept for its
// next runs in its state directory: one decimal line, the next number above
// all of them, saved as a serial file is (the safe save, under its lock)
// before any byte of a round is sent. Counting from a start ("od numeru"),
// the station takes its numbers from it; a serial file or the database hands
// them out and raises it. A start the operator gives is then checked against
// every number of this station, whatever gave it, and against its log.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "image/serial_stamp.h"
#include "production/serial_file.h"
#include "production/serial_source.h"

namespace yelk::production {

// Where the station keeps the numbers of `field`.
std::string StationNumbersPath(const SerialField& field);

// The highest serial number in a log of chips; none without a log or a
// number in it. Throws FileError when the log exists and cannot be read.
std::optional<std::uint64_t> HighestLoggedSerial(const std::string& logPath);

// Throws UsageError, naming the numbers, unless `start` lies above every
// number the station's record at `numbersPath` and its log (when it has one)
// hold.
void CheckStationStart(const std::string& numbersPath, const std::optional<std::string>& log, std::uint64_t start);

// The same for a serial file's next number, against the station's record
// alone (read at every round, where the log may be long): a file behind the
// station's numbers would hand out some of them again. FileError: a stored
// number, no value the user gave.
void CheckStationNext(const std::string& numbersPath, const std::string& serialFile, std::uint64_t next);

class StationNumbers : public SerialSource {
 public:
  // `inner` gives the numbers (a serial file, the database) and this record
  // follows it; without one the station counts on by itself: from `start`
  // when one is given (checked at the first reservation), else from where
  // the record stands.
  StationNumbers(std::string path, std::optional<std::string> log, std::optional<std::uint64_t> start,
                 std::unique_ptr<SerialSource> inner, NumberingNotice notice, NumberingStopProbe stopAsked);
  std::uint64_t Reserve(const SerialField& field, std::size_t count) override;

 private:
  std::uint64_t Count(const SerialField& field, std::size_t count);
  void Follow(std::uint64_t nextFree);

  std::string m_path;
  std::optional<std::string> m_log;
  std::optional<std::uint64_t> m_start;
  std::unique_ptr<SerialSource> m_inner;
  NumberingNotice m_notice;
  NumberingStopProbe m_stopAsked;
};

}  // namespace yelk::production
