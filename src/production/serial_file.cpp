// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/serial_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <chrono>
#include <thread>

#include "production/production_errors.h"
#include "common/texts.h"
#include "files/safe_file_write.h"

namespace yelk::production {

namespace {

// Keeps the next free serial number in a text file and hands out runs of numbers from it to
// processes that share the file. Making a SerialFile reads and checks the number without the lock,
// so that an unusable file is refused early. Reserve trusts none of that: it takes the SerialLock,
// reads and checks again, saves the advanced number and only then returns the first of its run.
// Whether the file was ever seen decides if its absence may still mean a new file.
constexpr std::size_t LongestContent = 64;  // a 20-digit number and some spaces

// One decimal number, with blanks and line ends around it.
std::optional<std::uint64_t> NumberIn(std::string_view content) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!content.empty() && blank(content.front())) content.remove_prefix(1);
  while (!content.empty() && blank(content.back())) content.remove_suffix(1);
  std::uint64_t value = 0;
  // from_chars skips no blanks, takes no plus sign and reports a value over 64 bits as an error.
  // Comparing `end` refuses leftovers: " 42\n" gives 42, while "42 43" stops after 42 and gives
  // nothing.
  const auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), value, 10);
  if (content.empty() || error != std::errc() || end != content.data() + content.size()) return std::nullopt;
  return value;
}

// Closes the descriptor itself, because a throw out of SerialLock's constructor means that its
// destructor does not run.
template <class Error = FileError>
[[noreturn]] void FailLock(int fd, const char* text, const std::string& what) {
  ::close(fd);
  throw Error(std::string(text) + " (" + what + ")");
}

}  // namespace

SerialLock::SerialLock(const std::string& serialPath, const NumberingNotice& notice,
                       const NumberingStopProbe& stopAsked) {
  const std::string path = serialPath + ".lock";
  m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (m_fd < 0) CheckWrite({FileStatus::CantOpen, errno}, path);
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  // The lock is tried without blocking, so that the time limit, the stop probe and the notice get
  // their turn between tries.
  while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) FailLock(m_fd, text::FileCantOpen, path + ": " + std::strerror(errno));
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= std::chrono::milliseconds(SerialLockGiveUpMs)) FailLock(m_fd, text::SerialLockGaveUp, serialPath);
    if (stopAsked && stopAsked()) FailLock<LockWaitStopped>(m_fd, text::SerialLockStopped, serialPath);
    if (!told && waited >= std::chrono::milliseconds(SerialLockNoticeMs)) {
      if (notice) notice(NoticeKind::Waiting, text::SerialLockWaiting + (" (" + serialPath + ")"));
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Closing the descriptor gives the lock up. FILE.lock stays on disk: if it were removed, two
// processes could each lock a different file of that name.
SerialLock::~SerialLock() { ::close(m_fd); }

std::optional<std::uint64_t> ReadNextSerial(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) CheckRead({FileStatus::CantOpen, errno}, FileKind::Binary, path);
  // Has room for one byte more than is allowed, so that content that is too long shows as 65 bytes
  // and is refused, not cut to a number that looks right.
  char content[LongestContent + 1];
  std::size_t size = 0;
  ssize_t n = 0;
  while (size < sizeof content && (n = ::read(fd, content + size, sizeof content - size)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    size += std::size_t(n);
  }
  // Kept before close, which may change errno.
  const int readError = n < 0 ? errno : 0;
  ::close(fd);
  if (readError != 0) CheckRead({FileStatus::ReadFailed, readError}, FileKind::Binary, path);
  const auto number = size <= LongestContent ? NumberIn(std::string_view(content, size)) : std::nullopt;
  if (!number) throw FileError(std::string(text::SerialFileBad) + " (" + path + ")");
  return number;
}

void ReserveSerials(const std::string& path, std::uint64_t nextFree) {
  const std::string line = std::to_string(nextFree) + "\n";
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  CheckWrite(WriteWholeFileSafely(path, bytes), path);
}

void CheckStoredRoom(const std::string& path, std::uint64_t next, const SerialField& field, std::size_t count) {
  if (const auto misfit = RoundNumbersMisfit(field, next, count))
    throw FileError(std::string(text::SerialFileNoRoom) + " (" + path + ": " + *misfit + ")");
}

SerialFile::SerialFile(std::string path, std::optional<std::uint64_t> start, const SerialField& field,
                       std::size_t count, NumberingNotice notice, NumberingStopProbe stopAsked, FirstCheck checkFirst,
                       bool seen)
    : m_path(std::move(path)),
      m_start(start),
      m_notice(std::move(notice)),
      m_stopAsked(std::move(stopAsked)),
      m_checkFirst(std::move(checkFirst)) {
  const std::optional<std::uint64_t> stored = ReadNextSerial(m_path);
  if (!stored && seen) throw FileError(text::NumberingFileGone + (" (" + m_path + ")"));
  m_seen = stored.has_value();
  if (stored)
    CheckStoredRoom(m_path, *stored, field, count);
  else if (!m_start)
    throw FileError(text::NumberingNoFile + (" (" + m_path + ")"));
  else
    CheckRoundNumbers(field, *m_start, count);
}

std::uint64_t SerialFile::Reserve(const SerialField& field, std::size_t count) {
  const SerialLock lock(m_path, m_notice, m_stopAsked);
  bool begun = false;
  const std::uint64_t first = FirstNumber(field, count, begun);
  // With 100 stored and a count of 4, this saves 104 and the caller gets 100 to 103. The sum
  // cannot wrap, since the room check keeps the last number below INT64_MAX. When the save throws,
  // no number is handed out.
  ReserveSerials(m_path, first + count);
  m_seen = true;
  if (begun && m_notice) m_notice(NoticeKind::Note, text::NumberingNewFile + std::to_string(first) + " (" + m_path + ")");
  return first;
}

// The file's number; a new file's start only while this run has never seen
// the file (another process may have begun it meanwhile: its number wins).
std::uint64_t SerialFile::FirstNumber(const SerialField& field, std::size_t count, bool& begun) {
  if (const std::optional<std::uint64_t> stored = ReadNextSerial(m_path)) {
    CheckStoredRoom(m_path, *stored, field, count);
    // Runs before anything is saved, so a refusal by throwing leaves the file's number as it was.
    if (m_checkFirst) m_checkFirst(*stored, false);
    return *stored;
  }
  // A start is not used again once the file was seen: beginning anew there could repeat numbers
  // already handed out.
  if (m_seen || !m_start) throw FileError(text::NumberingFileGone + (" (" + m_path + ")"));
  CheckRoundNumbers(field, *m_start, count);
  if (m_checkFirst) m_checkFirst(*m_start, true);
  begun = true;
  return *m_start;
}

}  // namespace yelk::production
