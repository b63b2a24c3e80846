// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/production/chip_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "cli/cli_errors.h"
#include "common/json_text.h"
#include "common/number_text.h"
#include "common/texts.h"

namespace yelk::cli {

namespace {

// ISO 8601 in UTC with milliseconds: 2024-05-01T12:00:00.000Z.
std::string UtcTime(std::chrono::system_clock::time_point time) {
  // The count is split into whole seconds for gmtime_r and a rest for the suffix: 1714564800123 ms
  // gives 2024-05-01T12:00:00 and ".123Z".
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  const std::time_t seconds = std::time_t(sinceEpoch.count() / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", int(sinceEpoch.count() % 1000));
  return text;
}

// The value must already be JSON: text goes through JsonString first, while numbers, null, true
// and lists are put in as they are.
std::string Field(const char* name, const std::string& json) { return JsonString(name) + ":" + json; }

std::string StepList(const std::vector<std::string>& steps) {
  std::string list = "[";
  // A list longer than its opening bracket already has an entry and needs a comma. No steps give
  // "[]".
  for (const std::string& step : steps) list += (list.size() > 1 ? "," : "") + JsonString(step);
  return list + "]";
}


}  // namespace

std::string LogLine(const ChipRecord& record) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", record.seconds);
  // The order here is the order of the keys in the line. The sums are written as hex strings, the
  // serial as a bare decimal number.
  const std::string fields[] = {
      Field("time", JsonString(UtcTime(record.time))),
      Field("port", JsonString(record.port)),
      Field("chip", JsonString(record.chip)),
      Field("file", record.file ? JsonString(*record.file) : "null"),
      Field("sum", JsonString(Hex4(record.sums.sum))),
      Field("crc", JsonString(Hex4(record.sums.crc))),
      Field("serial", record.serial ? std::to_string(*record.serial) : "null"),
      Field("steps", StepList(record.steps)),
      Field("ok", record.ok ? "true" : "false"),
      Field("message", JsonString(record.message)),
      Field("seconds", seconds),
  };
  std::string line = "{";
  for (const std::string& field : fields) line += (line.size() > 1 ? "," : "") + field;
  return line + "}";
}

ChipLog::ChipLog(std::string path) : m_path(std::move(path)) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec. The umask narrows the 0666 of
  // a new file.
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (m_fd < 0) CheckWrite({FileStatus::CantOpen, errno}, m_path);
}

ChipLog::~ChipLog() {
  if (m_fd >= 0) ::close(m_fd);
}

// One write of the whole line: with O_APPEND it lands after whatever another
// writer appended meanwhile, never inside it.
bool ChipLog::Append(const ChipRecord& record) {
  // The newline is part of the same buffer, so that a record and its end go out in one call.
  const std::string line = LogLine(record) + "\n";
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(m_fd, line.data() + written, line.size() - written);
    // Interrupted by a signal before any byte was written: the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so ENOSPC stands in as the reason.
      m_error = n < 0 ? errno : ENOSPC;
      return false;
    }
    // After a short write the loop goes on with the rest of the line.
    written += std::size_t(n);
  }
  while (::fsync(m_fd) != 0) {
    if (errno == EINTR) continue;
    // A device (/dev/stdout on a terminal) cannot be synced; its write is all.
    if (errno == EINVAL || errno == EROFS) break;
    m_error = errno;
    return false;
  }
  return true;
}

// As CheckWrite words it; the chips have run, so it is reported, not thrown.
std::string ChipLog::WriteError() const {
  // Meaningful only after Append has returned false; a successful Append does not reset m_error.
  return std::string(text::FileWriteError) + " (" + m_path + ": " + std::strerror(m_error) + ")";
}

}  // namespace yelk::cli
