// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/chip_log.h"

#include <cstdio>
#include <ctime>

#include "common/json_text.h"
#include "common/number_text.h"

namespace yelk::production {

// Turns the record of one chip's run into a single line of JSON. LogLine makes each value into
// JSON text, with UtcTime for the time and StepList for the steps, and joins them in a fixed
// order; ChipLog::Put appends the result to the file. Nothing here keeps state between calls.
std::string UtcTime(std::chrono::system_clock::time_point time) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  // Whole seconds go to the calendar, the rest to the fraction below: 1714564800123 ms gives
  // 2024-05-01T12:00:00 and then .123Z.
  const std::time_t seconds = std::time_t(sinceEpoch.count() / 1000);
  std::tm utc{};
  // gmtime_r fills our own struct; gmtime would share one buffer between threads.
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", int(sinceEpoch.count() % 1000));
  return text;
}

namespace {

// `json` goes in unescaped, so it must be valid JSON already: text through JsonString, numbers and
// null bare.
std::string Field(const char* name, const std::string& json) { return JsonString(name) + ":" + json; }

std::string StepList(const std::vector<std::string>& steps) {
  std::string list = "[";
  // Only the opening bracket is there before the first step, so that step gets no comma; no steps
  // give "[]".
  for (const std::string& step : steps) list += (list.size() > 1 ? "," : "") + JsonString(step);
  return list + "]";
}

}  // namespace

std::string LogLine(const ChipRecord& record) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", record.seconds);
  // An absent value is written as null, not left out, so each line has the same keys. Sums are
  // quoted because hex digits are no JSON number.
  const std::string fields[] = {
      Field("time", JsonString(UtcTime(record.time))),
      Field("port", JsonString(record.port)),
      Field("chip", JsonString(record.chip)),
      Field("file", record.file ? JsonString(*record.file) : "null"),
      Field("sum", JsonString(Hex4(record.sums.sum))),
      Field("crc", JsonString(Hex4(record.sums.crc))),
      Field("image_sum", record.imageSums ? JsonString(Hex4(record.imageSums->sum)) : "null"),
      Field("image_crc", record.imageSums ? JsonString(Hex4(record.imageSums->crc)) : "null"),
      Field("serial", record.serial ? std::to_string(*record.serial) : "null"),
      Field("steps", StepList(record.steps)),
      Field("ok", record.ok ? "true" : "false"),
      Field("stopped", record.stopped ? "true" : "false"),
      Field("message", JsonString(record.message)),
      Field("seconds", seconds),
  };
  std::string line = "{";
  for (const std::string& field : fields) line += (line.size() > 1 ? "," : "") + field;
  return line + "}";
}

}  // namespace yelk::production
