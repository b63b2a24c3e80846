// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/production/serial_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "cli/cli_errors.h"
#include "common/texts.h"
#include "files/safe_file_write.h"

namespace yelk::cli {

namespace {

constexpr std::size_t LongestContent = 64;  // a 20-digit number and some spaces

// One decimal number, with blanks and line ends around it.
std::optional<std::uint64_t> NumberIn(std::string_view content) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!content.empty() && blank(content.front())) content.remove_prefix(1);
  while (!content.empty() && blank(content.back())) content.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), value, 10);
  // from_chars stops at the first character that is no digit and still reports success, so "12x"
  // or "1 2" is caught only by the end test. A minus sign or a number above 64 bits sets the
  // error.
  if (content.empty() || error != std::errc() || end != content.data() + content.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint64_t> ReadNextSerial(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a file that doesn't exist means numbering has not begun; one that exists but can't be
  // opened goes on to the error below.
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) CheckRead({FileStatus::CantOpen, errno}, FileKind::Binary, path);
  // One byte more than the limit, so that an overlong file reaches size 65 and is refused instead
  // of being cut to a number that looks valid.
  char content[LongestContent + 1];
  std::size_t size = 0;
  ssize_t n = 0;
  // A read may return less than was asked, so it repeats until the end of the file, an error or a
  // full buffer.
  while (size < sizeof content && (n = ::read(fd, content + size, sizeof content - size)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    size += std::size_t(n);
  }
  // Kept before close, which may overwrite errno.
  const int readError = n < 0 ? errno : 0;
  ::close(fd);
  if (readError != 0) CheckRead({FileStatus::ReadFailed, readError}, FileKind::Binary, path);
  // An empty file also gives no number and so is an error, unlike a missing one.
  const auto number = size <= LongestContent ? NumberIn(std::string_view(content, size)) : std::nullopt;
  if (!number) throw FileError(std::string(text::CliSerialFileBad) + " (" + path + ")");
  return number;
}

void ReserveSerials(const std::string& path, std::uint64_t nextFree) {
  const std::string line = std::to_string(nextFree) + "\n";
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  CheckWrite(WriteWholeFileSafely(path, bytes), path);
}

}  // namespace yelk::cli
