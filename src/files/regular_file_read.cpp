// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/regular_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace yelk {

namespace {

using Outcome = RegularFileRead::Outcome;

RegularFileRead Refused(Outcome outcome, int error = 0, FileType type = FileType::Regular) {
  RegularFileRead read;
  read.outcome = outcome;
  read.error = error;
  read.type = type;
  return read;
}

// A link that leads nowhere is no absent file: the settings it points to
// (a share not mounted yet) are not known.
RegularFileRead Missing(const std::string& path, int error) {
  struct stat link {};
  if (error == ENOENT && ::lstat(path.c_str(), &link) != 0) return Refused(Outcome::Absent);
  return Refused(Outcome::CantRead, error);
}

// Reads up to one byte past the limit, to tell a file that is too large.
RegularFileRead ReadOpened(int fd, std::size_t limit) {
  RegularFileRead read;
  read.outcome = Outcome::Read;
  char buffer[4096];
  while (read.bytes.size() <= limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused(Outcome::CantRead, errno);
    if (n == 0) return read;
    read.bytes.append(buffer, std::size_t(n));
  }
  return Refused(Outcome::TooLarge);
}

}  // namespace

FileType TypeOf(unsigned mode) {
  if (S_ISREG(mode)) return FileType::Regular;
  if (S_ISDIR(mode)) return FileType::Directory;
  if (S_ISFIFO(mode)) return FileType::Fifo;
  if (S_ISCHR(mode)) return FileType::CharDevice;
  if (S_ISBLK(mode)) return FileType::BlockDevice;
  if (S_ISSOCK(mode)) return FileType::Socket;
  return FileType::Other;
}

// Looked at before it is opened, so that no FIFO or device is ever opened;
// looked at again once open, in case something else took its place between
// the two (O_NONBLOCK keeps even that open from waiting).
RegularFileRead ReadRegularFile(const std::string& path, std::size_t limit) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return Missing(path, errno);
  if (!S_ISREG(before.st_mode)) return Refused(Outcome::NotRegular, 0, TypeOf(before.st_mode));
  if (std::size_t(before.st_size) > limit) return Refused(Outcome::TooLarge);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Missing(path, errno) : Refused(Outcome::CantRead, errno);
  struct stat opened {};
  RegularFileRead read;
  if (::fstat(fd, &opened) != 0)
    read = Refused(Outcome::CantRead, errno);
  else if (!S_ISREG(opened.st_mode))
    read = Refused(Outcome::NotRegular, 0, TypeOf(opened.st_mode));
  else
    read = ReadOpened(fd, limit);
  ::close(fd);
  return read;
}

}  // namespace yelk
