// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/safe_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "files/temporary_file_guard.h"

namespace yelk {

namespace fs = std::filesystem;

namespace {

TemporaryFileMaker temporaryFileMaker = ::mkstemp;

// The errno of a failed call, or EIO where the call set none (a write that
// wrote nothing).
int SystemError() { return errno != 0 ? errno : EIO; }

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// 0 when every byte reached the file (and the disk, with `flush`) and the
// file closed, else the errno of the first failure. The descriptor is closed
// either way.
int WriteAndClose(int fd, std::span<const std::uint8_t> bytes, bool flush) {
  const bool written = WriteAll(fd, bytes) && (!flush || ::fsync(fd) == 0);
  const int error = written ? 0 : SystemError();
  const bool closed = ::close(fd) == 0;
  return error != 0 ? error : closed ? 0 : SystemError();
}

FileResult WriteInPlace(const fs::path& target, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return {FileStatus::CantOpen, errno};
  const int error = WriteAndClose(fd, bytes, false);
  return error == 0 ? FileResult{} : FileResult{FileStatus::WriteFailed, error};
}

// A replaced file keeps its permissions; a new one gets what open() with 0666
// would have given it (mkstemp makes 0600).
mode_t ModeForTarget(const fs::file_status& status) {
  if (fs::is_regular_file(status)) return static_cast<mode_t>(status.permissions() & fs::perms::all);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Symbolic links stay links: the file they point to is the one replaced, or
// created when the link dangles, as opening the link for writing would do.
// Links are followed one at a time, because canonical paths give up on a
// dangling one; the bound stops a loop of links.
fs::path ResolveTarget(const std::string& path) {
  constexpr int MaxLinks = 40;
  fs::path target = path;
  std::error_code ec;
  for (int hop = 0; hop < MaxLinks && fs::is_symlink(target, ec); ++hop) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// Renaming needs only the directory's permission, so a file the user may not
// write would be replaced all the same; it is refused as its opening would be.
int WriteDenial(const fs::path& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// ".NAME.XXXXXX". A name with no room for the 8 added bytes within NAME_MAX
// is cut, at a character boundary of its UTF-8.
std::string TemporaryName(const std::string& name) {
  constexpr std::size_t Marks = 8;  // "." before, ".XXXXXX" after
  std::size_t kept = name.size();
  if (kept + Marks > NAME_MAX) {
    kept = NAME_MAX - Marks;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  }
  return "." + name.substr(0, kept) + ".XXXXXX";
}

// The temporary file beside the target, made under `guard`: its descriptor,
// its name in `temporary`; -1 with errno set when none can be made. A file
// system with a shorter name limit than NAME_MAX gets a short fixed name.
int MakeTemporaryFile(const fs::path& target, std::string& temporary, TemporaryFileGuard& guard) {
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  temporary = (directory / TemporaryName(target.filename().string())).string();
  int fd = guard.Make(temporary, temporaryFileMaker);
  if (fd < 0 && errno == ENAMETOOLONG) {
    temporary = (directory / ".yelkisp.XXXXXX").string();
    fd = guard.Make(temporary, temporaryFileMaker);
  }
  return fd;
}

// The rename lives in the directory: until the directory itself is on the
// disk, a power cut can bring the old file back. A file system that cannot
// sync a directory (EINVAL) has nothing more to do.
int SyncDirectory(const fs::path& target) {
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EROFS) error = errno;
    break;
  }
  ::close(fd);
  return error;
}

// Why a save that must leave a regular file is refused here; 0 when it may go
// on: the target is a regular file, or nothing and named without a link.
int NotRegularRefusal(const fs::file_status& status, bool exists, bool linked) {
  if (!exists) return linked ? ENOENT : 0;
  if (fs::is_directory(status)) return EISDIR;
  return fs::is_regular_file(status) ? 0 : EINVAL;
}

}  // namespace

void SetTemporaryFileMakerForTests(TemporaryFileMaker maker) { temporaryFileMaker = maker ? maker : ::mkstemp; }

FileResult WriteWholeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes, const SaveRules& rules) {
  const fs::path target = ResolveTarget(path);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) return {FileStatus::CantOpen, ELOOP};  // a loop of links
  const fs::file_status status = fs::status(target, ec);
  const bool replacing = fs::exists(status);
  if (rules.regularOnly) {
    if (const int refusal = NotRegularRefusal(status, replacing, target != fs::path(path)))
      return {FileStatus::CantOpen, refusal};
  }
  if (replacing && !fs::is_regular_file(status)) return WriteInPlace(target, bytes);
  if (const int denial = replacing ? WriteDenial(target) : 0) return {FileStatus::CantOpen, denial};

  TemporaryFileGuard guard;  // an interrupted save removes its temporary file
  std::string temporary;
  const int fd = MakeTemporaryFile(target, temporary, guard);
  // Nothing beside the target can be made: a new file could not be made either
  // (e.g. a missing directory); an existing one is never risked in place.
  if (fd < 0) return {replacing ? FileStatus::NoTemporaryFile : FileStatus::CantOpen, errno};

  int error = ::fchmod(fd, rules.mode.value_or(ModeForTarget(status))) == 0 ? 0 : errno;
  if (error != 0)
    ::close(fd);
  else
    error = WriteAndClose(fd, bytes, true);
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) {
    const int syncError = SyncDirectory(target);
    return syncError == 0 ? FileResult{} : FileResult{FileStatus::WriteFailed, syncError};
  }
  ::unlink(temporary.c_str());
  return {FileStatus::WriteFailed, error};
}

}  // namespace yelk
