// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a --log file as a stream, a buffer at a time, and hands on each
// line's result: a log of any length is read in the same memory. A damaged
// line is passed over and counted; the first few are kept with their line
// numbers and reasons, so that a report can name them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "report/result_record.h"

namespace yelk::report {

struct DamagedLine {
  std::uint64_t line = 0;  // from 1
  std::string reason;
};

struct LogReading {
  std::string path;
  std::uint64_t lines = 0;    // read, blank ones not counted
  std::uint64_t damaged = 0;  // of them
  std::vector<DamagedLine> named;  // the first MaxNamedDamage of the damaged
  std::uint64_t end = 0;  // the offset after the last whole line read
};

inline constexpr std::size_t MaxNamedDamage = 20;
// A line longer than this is damaged: no log line comes near it, and a file
// that is no log (one without line ends) is not taken into memory whole.
inline constexpr std::size_t MaxLineBytes = 1 << 20;

// The station a log's results are counted under when their lines name none:
// the file's name without its directory and its last extension
// ("/srv/line-2/line-2.jsonl" is "line-2").
std::string StationOfLog(const std::string& path);

struct LogReadOptions {
  std::uint64_t from = 0;  // the byte to begin at
  // A last line without its line end is left for a later reading (a line
  // being written); else it is read as a line.
  bool wholeLinesOnly = false;
  // A pipe is refused too, not only a device: opening one waits for its
  // writer (the station's window never waits).
  bool regularOnly = false;
};

class LogReader {
 public:
  using Sink = std::function<void(const ResultRecord&)>;

  // Reads `path` and gives `sink` each good line's result, its station
  // `station` unless the line names one. A device is no log (/dev/zero would
  // never end). Throws production::FileError when the file cannot be opened
  // or read, or is no log.
  static LogReading Read(const std::string& path, const std::string& station, const Sink& sink,
                         const LogReadOptions& options = {});
};

}  // namespace yelk::report
