#include "files/whole_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace yelk {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  if (file && (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))) file.reset();
  return file;
}

}  // namespace

bool ReadFileChunks(const std::string& path, const std::function<bool(std::string_view)>& take) {
  FilePtr file = OpenForReading(path);
  if (!file) return false;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    if (!take(std::string_view(chunk, n))) break;
  return true;
}

bool ReadFilePrefix(const std::string& path, std::uint8_t* out, std::size_t capacity, std::size_t& count) {
  FilePtr file = OpenForReading(path);
  if (!file) return false;
  count = std::fread(out, 1, capacity, file.get());
  return true;
}

}  // namespace yelk
