// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --log: one JSON object per chip and round, appended as a line (JSON Lines)
// and forced to the disk as each chip ends, so that a crash loses nothing
// already logged; a line is written whole or not at all (LineFile).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "production/line_file.h"
#include "production/result_sink.h"
#include "image/image_sums.h"

namespace yelk::production {

struct ChipRecord {
  std::chrono::system_clock::time_point time;  // when the chip's run ended
  std::string port;
  std::string chip;                 // the chip's name in the device table
  std::optional<std::string> file;  // none for erase, blank and run
  ImageSums sums;                   // of this chip's own image, its serial number in it
  std::optional<std::uint64_t> serial;
  std::vector<std::string> steps;  // the steps started, in order: the last one ended the run
  bool ok = false;
  std::string message;  // the run's last message
  double seconds = 0;
  std::optional<ImageSums> imageSums;  // of the image before the number: the file's, as sum gives it
  bool stopped = false;  // a stop ended the run, not the chip: no verdict on it
};

// The record as one line of JSON, without the newline:
// {"time":"2024-05-01T12:00:00.000Z","port":...,"seconds":12.345}
std::string LogLine(const ChipRecord& record);
// ISO 8601 in UTC with milliseconds: 2024-05-01T12:00:00.000Z.
std::string UtcTime(std::chrono::system_clock::time_point time);

class ChipLog : public ResultSink {
 public:
  // A line is some 300 bytes; a long file name or message makes it longer.
  static constexpr std::size_t LineRoom = 1024;

  // Opens the file for appending, creating it if need be. Throws FileError
  // when it cannot: a production run does not start without its log.
  explicit ChipLog(std::string path) : m_file(std::move(path)) {}

  // Writes the line and waits until it is on the disk; false when either
  // failed.
  bool Put(const ChipRecord& record) override { return m_file.Append(LogLine(record)); }
  // Room for a line of LineRoom bytes per chip.
  void CheckRoom(std::size_t records) override { m_file.CheckRoom(records * LineRoom); }
  // The message for the failed Put: "TEXT (PATH: REASON)".
  std::string Problem() const override { return m_file.WriteError(); }

 private:
  LineFile m_file;
};

}  // namespace yelk::production
