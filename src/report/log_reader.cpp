// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/texts.h"
#include "production/production_errors.h"
#include "report/log_line.h"

namespace yelk::report {

namespace {

// Reads a log in blocks, cuts it at the line feeds and hands each good line's record to the
// caller's sink. CheckKind turns away what is no log before the file is opened; the loop in Read
// then feeds one LineTaker, which has ReadLogLine parse the line. Both write to the same
// LogReading, the taker its counts and the loop its end offset. A file that cannot be read ends in
// an exception, while a damaged line is only counted.
constexpr std::size_t BufferBytes = 1 << 20;

[[noreturn]] void ThrowRead(const std::string& path, const std::string& reason) {
  throw production::FileError(text::ReportLogUnreadable + (" (" + path + ": " + reason + ")"));
}

[[noreturn]] void ThrowRead(const std::string& path, int error) { ThrowRead(path, std::strerror(error)); }

// Looked at before it is opened: opening a pipe waits for its writer.
void CheckKind(const std::string& path, bool regularOnly) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) ThrowRead(path, errno);
  // A directory passes this check; reading it then fails with the system's own reason.
  const bool stream = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) && (regularOnly || !stream))
    ThrowRead(path, text::ReportLogNotAFile.str());
}

// Closes the file on each way out of Read, also when the sink throws.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// One line's fate: read into the sink, or counted as damaged.
class LineTaker {
 public:
  LineTaker(LogReading& reading, const std::string& station, const LogReader::Sink& sink)
      : m_reading(reading), m_station(station), m_sink(sink) {}

  void Take(std::string_view line, bool tooLong) {
    // Blank lines are numbered as well, though not counted in `lines`, so that the number matches
    // an editor's when reading began at the file's start.
    ++m_number;
    if (!tooLong && line.find_first_not_of(" \t\r") == std::string_view::npos) return;
    ++m_reading.lines;
    std::optional<std::string> problem;
    if (tooLong) {
      problem = text::ReportLineTooLong.str();
    } else {
      // Set anew for each line: the record is reused, and a station named by the line before would
      // otherwise stay in it.
      m_record.station = m_station;
      problem = ReadLogLine(line, m_record);
    }
    if (!problem) return m_sink(m_record);
    ++m_reading.damaged;
    if (m_reading.named.size() < MaxNamedDamage) m_reading.named.push_back({m_number, std::move(*problem)});
  }

 private:
  LogReading& m_reading;
  const std::string& m_station;
  const LogReader::Sink& m_sink;
  ResultRecord m_record;
  std::uint64_t m_number = 0;
};

}  // namespace

std::string StationOfLog(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A name's first dot is no extension, so ".jsonl" stays whole, while "a.b.jsonl" becomes "a.b".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? path : name;
}

// Lines are cut out of the buffer where they lie; only a line that runs
// over the buffer's end is copied, into `pending`, and one past
// MaxLineBytes is not kept at all.
LogReading LogReader::Read(const std::string& path, const std::string& station, const Sink& sink,
                           const LogReadOptions& options) {
  const std::uint64_t from = options.from;
  LogReading reading{path, 0, 0, {}, from};
  CheckKind(path, options.regularOnly);
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) ThrowRead(path, errno);
  if (from > 0 && ::lseek(file.fd, off_t(from), SEEK_SET) < 0) ThrowRead(path, errno);
  ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  LineTaker taker(reading, station, sink);
  const auto buffer = std::make_unique<char[]>(BufferBytes);
  std::string pending;
  bool tooLong = false;
  std::uint64_t offset = from;
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer.get(), BufferBytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowRead(path, errno);
    if (got == 0) break;
    std::string_view rest(buffer.get(), std::size_t(got));
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
      offset += end + 1;
      // An overlong line leaves `pending` empty, hence the second test. No length check is needed
      // here as long as BufferBytes does not exceed MaxLineBytes.
      if (pending.empty() && !tooLong) {
        taker.Take(rest.substr(0, end), false);
      } else {
        tooLong = tooLong || pending.size() + end > MaxLineBytes;
        if (!tooLong) pending.append(rest.data(), end);
        taker.Take(pending, tooLong);
        pending.clear();
        tooLong = false;
      }
      reading.end = offset;
    }
    offset += rest.size();
    tooLong = tooLong || pending.size() + rest.size() > MaxLineBytes;
    // The flag outlives the dropped bytes, so the rest of the line is passed over up to its line
    // feed.
    if (tooLong) pending.clear();
    else pending.append(rest);
  }
  // For "ab\ncd" `end` is 3 when only whole lines count, and a later reading can begin there;
  // otherwise "cd" is taken as a line and `end` is 5.
  if (!options.wholeLinesOnly && (!pending.empty() || tooLong)) {
    taker.Take(pending, tooLong);
    reading.end = offset;
  }
  return reading;
}

}  // namespace yelk::report
