// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --log: one JSON object per chip and round, appended as a line (JSON Lines)
// and forced to the disk as each chip ends, so that a crash loses nothing
// already logged.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/image_sums.h"

namespace yelk::cli {

struct ChipRecord {
  std::chrono::system_clock::time_point time;  // when the chip's run ended
  std::string port;
  std::string chip;                 // the chip's name in the device table
  std::optional<std::string> file;  // none for erase, blank and run
  ImageSums sums;                   // of this chip's own image
  std::optional<std::uint64_t> serial;
  std::vector<std::string> steps;  // the steps asked for, in order
  bool ok = false;
  std::string message;  // the run's last message
  double seconds = 0;
};

// The record as one line of JSON, without the newline:
// {"time":"2024-05-01T12:00:00.000Z","port":...,"seconds":12.345}
std::string LogLine(const ChipRecord& record);

class ChipLog {
 public:
  // Opens the file for appending, creating it if need be. Throws FileError
  // when it cannot: a production run does not start without its log.
  explicit ChipLog(std::string path);
  ~ChipLog();
  ChipLog(const ChipLog&) = delete;
  ChipLog& operator=(const ChipLog&) = delete;

  // Writes the line and waits until it is on the disk; false when either
  // failed, with errno kept for WriteError.
  bool Append(const ChipRecord& record);
  // The message for the failed Append: "TEXT (PATH: REASON)".
  std::string WriteError() const;

 private:
  std::string m_path;
  int m_fd = -1;
  int m_error = 0;
};

}  // namespace yelk::cli
