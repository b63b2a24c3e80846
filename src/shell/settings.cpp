// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/texts.h"

namespace yelk {

namespace {

// The directory line is written whole however long it is, so it is read
// whole too; the line limit applies to the lines before it.
constexpr std::size_t DirectoryLine = 3;

// Splits text-mode content into lines: 0x1A ends the text, a CR before the LF
// is dropped, and a line longer than the limit is cut and ends the reading
// (every later line reads as empty).
std::vector<std::string> SplitLines(std::string_view content) {
  if (auto eof = content.find('\x1A'); eof != std::string_view::npos) content = content.substr(0, eof);
  std::vector<std::string> lines;
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > SettingsLineLimit && lines.size() < DirectoryLine) {
      lines.emplace_back(line.substr(0, SettingsLineLimit));
      break;
    }
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return lines;
}

// A whole number in 32 bits: optional leading blanks, an optional sign, digits
// and nothing after them.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// C stdio rather than iostreams: the file streams would set up the C++ locale
// machinery at start-up, in the GUI's time and memory, for four short lines.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File OpenFile(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode), &std::fclose); }

std::string LineAt(const std::vector<std::string>& lines, std::size_t index) {
  return index < lines.size() ? lines[index] : std::string();
}

}  // namespace

Settings ParseSettings(std::string_view content) {
  std::vector<std::string> lines = SplitLines(content);
  Settings s;
  // Numbers land in 8-bit fields (their low 8 bits) before any range check.
  s.PortNum = static_cast<std::uint8_t>(WholeNumber(LineAt(lines, 1)).value_or(0));
  s.DeviceIndex = static_cast<std::uint8_t>(WholeNumber(LineAt(lines, 2)).value_or(1));
  s.InitialDir = LineAt(lines, 3);
  return s;
}

SettingsRead ReadSettings(const std::string& path) {
  File file = OpenFile(path, "rb");
  if (!file) return {};
  std::string content;
  char block[512];
  while (std::size_t got = std::fread(block, 1, sizeof block, file.get())) content.append(block, got);
  return {ParseSettings(content), true};
}

std::string DirectoryPart(std::string_view fileName) {
  std::size_t slash = fileName.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash + 1));
}

bool WriteSettings(const std::string& path, const Settings& settings, std::string_view lastOpenedFile) {
  const std::string content = std::string(text::SettingsHeader) + "\r\n" + std::to_string(settings.PortNum) +
                              "\r\n" + std::to_string(settings.DeviceIndex) + "\r\n" +
                              DirectoryPart(lastOpenedFile) + "\r\n";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // fclose flushes: a full disk shows here.
  return std::fclose(file) == 0 && written;
}

}  // namespace yelk
