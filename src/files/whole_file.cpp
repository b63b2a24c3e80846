// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace yelk {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const std::string& path, FileResult& result) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  if (!file) {
    result = {FileStatus::CantOpen, errno};
  } else if (fstat(fileno(file.get()), &info) != 0) {
    result = {FileStatus::CantOpen, errno};
    file.reset();
  } else if (S_ISDIR(info.st_mode)) {
    result = {FileStatus::CantOpen, EISDIR};
    file.reset();
  }
  return file;
}

// Up to `capacity` bytes; fewer only at the end of the file or on an error,
// which `result` then holds. An interrupted read is taken up again.
std::size_t ReadSome(std::FILE* file, char* out, std::size_t capacity, FileResult& result) {
  std::size_t total = 0;
  while (total < capacity) {
    errno = 0;
    total += std::fread(out + total, 1, capacity - total, file);
    if (!std::ferror(file)) break;  // all of it, or the end of the file
    if (errno != EINTR) {
      result = {FileStatus::ReadFailed, errno != 0 ? errno : EIO};
      break;
    }
    std::clearerr(file);
  }
  return total;
}

}  // namespace

FileResult ReadFileChunks(const std::string& path, const std::function<bool(std::string_view)>& take) {
  FileResult result;
  FilePtr file = OpenForReading(path, result);
  if (!file) return result;
  char chunk[65536];
  while (true) {
    const std::size_t n = ReadSome(file.get(), chunk, sizeof chunk, result);
    if (result.status != FileStatus::Ok || n == 0 || !take(std::string_view(chunk, n))) break;
  }
  return result;
}

FileResult ReadFilePrefix(const std::string& path, std::uint8_t* out, std::size_t capacity, std::size_t& count,
                          RestOfFile* rest) {
  FileResult result;
  FilePtr file = OpenForReading(path, result);
  if (!file) return result;
  count = ReadSome(file.get(), reinterpret_cast<char*>(out), capacity, result);
  if (!rest || result.status != FileStatus::Ok) return result;
  rest->bytes = 0;
  char chunk[65536];
  while (rest->bytes < rest->limit) {
    const std::size_t n = ReadSome(file.get(), chunk, sizeof chunk, result);
    if (result.status != FileStatus::Ok || n == 0) break;
    rest->bytes += n;
  }
  return result;
}

}  // namespace yelk
