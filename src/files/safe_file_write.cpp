#include "files/safe_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace yelk {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

FileStatus WriteInPlace(const fs::path& target, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return FileStatus::CantOpen;
  const bool written = WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  return written && closed ? FileStatus::Ok : FileStatus::WriteFailed;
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
bool MayWrite(const fs::path& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

FileStatus WriteWholeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  const fs::path target = ResolveTarget(path);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) return FileStatus::CantOpen;  // a loop of links
  const fs::file_status status = fs::status(target, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) return WriteInPlace(target, bytes);
  if (fs::exists(status) && !MayWrite(target)) return FileStatus::CantOpen;

  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return WriteInPlace(target, bytes);  // e.g. a missing directory: CantOpen there

  const bool written = ::fchmod(fd, ModeForTarget(status)) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), target.c_str()) == 0) return FileStatus::Ok;
  ::unlink(temporary.c_str());
  return FileStatus::WriteFailed;
}

}  // namespace yelk
