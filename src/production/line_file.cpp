// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/line_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "production/production_errors.h"
#include "common/texts.h"

namespace yelk::production {

namespace {

// How many bytes reached the file; a failure leaves errno set (ENOSPC for a
// write that took nothing).
std::size_t WriteAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;
    }
    written += std::size_t(n);
  }
  return written;
}

bool EndsInLineEnd(int fd, off_t size) {
  char last = '\n';
  return size == 0 || ::pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

// Read as well as written: the last byte tells whether a line end is missing.
int OpenForAppending(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EACCES)  // a file that may be written but not read
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  return fd;
}

void Lock(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// The path still names the file open as `fd`: not removed, not replaced.
bool PathNamesFile(const std::string& path, int fd) {
  struct stat named {}, opened {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

}  // namespace

int OpenLockedAsNamed(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return fd;
    Lock(fd);
    if (PathNamesFile(path, fd)) return fd;
    ::close(fd);
  }
}

LineFile::LineFile(std::string path, LineTarget target) : m_path(std::move(path)), m_target(target) {
  m_fd = OpenForAppending(m_path);
  if (m_fd < 0) CheckWrite({FileStatus::CantOpen, errno}, m_path);
}

LineFile::~LineFile() {
  if (m_fd >= 0) ::close(m_fd);
}

// Only a regular file can be locked and cut back; a device (/dev/stdout,
// /dev/full) takes the line as it comes.
bool LineFile::Append(const std::string& line) {
  struct stat status {};
  const bool regular = ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode);
  if (regular && !LockNamedFile()) return false;
  const bool appended = AppendUnlocked(line);
  if (regular) ::flock(m_fd, LOCK_UN);
  return appended;
}

// A file replaced or removed by the time its lock is ours is left for the one
// the path names now: a line written to it would be lost with it.
bool LineFile::LockNamedFile() {
  for (;;) {
    Lock(m_fd);
    if (m_target == LineTarget::FileOpened || PathNamesFile(m_path, m_fd)) return true;
    const int named = OpenForAppending(m_path);
    if (named < 0) {
      m_error = errno;
      ::flock(m_fd, LOCK_UN);
      return false;
    }
    ::close(m_fd);
    m_fd = named;
  }
}

bool LineFile::AppendUnlocked(const std::string& line) {
  struct stat status {};
  const bool regular = ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode);
  off_t start = regular ? status.st_size : 0;
  const auto fail = [&](off_t cutTo) {
    m_error = errno;
    if (regular) {
      while (::ftruncate(m_fd, cutTo) != 0 && errno == EINTR) {
      }
    }
    return false;
  };
  if (regular && !EndsInLineEnd(m_fd, start)) {
    if (WriteAll(m_fd, "\n") != 1) return fail(start);
    ++start;
  }
  const std::string whole = line + "\n";
  if (WriteAll(m_fd, whole) != whole.size()) return fail(start);
  while (::fsync(m_fd) != 0) {
    if (errno == EINTR) continue;
    // A device (/dev/stdout on a terminal) cannot be synced; its write is all.
    if (errno == EINVAL || errno == EROFS) break;
    return fail(start);
  }
  return true;
}

// A write of no bytes reaches the device's driver, which refuses it when it
// takes nothing (/dev/full); a regular file takes it as nothing. Free
// blocks are counted as the user may use them, whole blocks, one more for
// the block the file's end lies in.
void LineFile::CheckRoom(std::size_t bytes) {
  if (!PathNamesFile(m_path, m_fd)) {
    const int named = OpenForAppending(m_path);
    if (named < 0) CheckWrite({FileStatus::CantOpen, errno}, m_path);
    ::close(m_fd);
    m_fd = named;
  }
  const auto noRoom = [this](int reason) { CheckWrite({FileStatus::WriteFailed, reason}, m_path); };
  if (::write(m_fd, "", 0) < 0) noRoom(errno);
  struct stat status {};
  if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  struct statvfs filesystem {};
  if (::fstatvfs(m_fd, &filesystem) == 0 && filesystem.f_frsize > 0) {
    const unsigned long long block = filesystem.f_frsize;
    const unsigned long long needed = (bytes + block - 1) / block + 1;
    if (filesystem.f_bavail < needed) noRoom(ENOSPC);
  }
}

std::string LineFile::WriteError() const {
  return std::string(text::FileWriteError) + " (" + m_path + ": " + std::strerror(m_error) + ")";
}

}  // namespace yelk::production
