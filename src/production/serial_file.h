// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --serial-file: a text file holding the next free serial number, one decimal
// line. A round's numbers are reserved in it, with the safe save, before any
// chip is touched, so that no crash or power cut hands out a number twice.
// Read, advance and write happen under a lock on FILE.lock beside it, so
// that processes sharing the file never share a number.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "production/serial_source.h"

namespace yelk::production {

// The number in the file; nothing when there is no such file yet. Throws
// FileError when it cannot be read or holds anything but a number.
std::optional<std::uint64_t> ReadNextSerial(const std::string& path);

// The first number of a round of `count` from the file, or from `start`
// when there is no file yet. Throws FileError when the file's number leaves
// no room for the round (a stored value), a usage error when `start` does.
std::uint64_t FirstFileNumber(const std::string& path, std::uint64_t start, const SerialField& field,
                              std::size_t count);

// Writes `nextFree` as the file's new content. Throws FileError when the
// file could not be saved; the old content then stays.
void ReserveSerials(const std::string& path, std::uint64_t nextFree);

// How long a process waits for another one's lock before it gives up; the
// holder keeps it only while it reads and writes a few bytes.
inline constexpr int SerialLockNoticeMs = 1000;
inline constexpr int SerialLockGiveUpMs = 10000;

// The numbers of a serial file; a missing file starts at `start`.
class SerialFile : public SerialSource {
 public:
  using Notice = std::function<void(const std::string&)>;
  using StopProbe = std::function<bool()>;
  SerialFile(std::string path, std::uint64_t start, Notice notice, StopProbe stopAsked)
      : m_path(std::move(path)), m_start(start), m_notice(std::move(notice)), m_stopAsked(std::move(stopAsked)) {}
  // Tells `notice` after waiting a second for the lock; throws FileError
  // when it is still held after SerialLockGiveUpMs, or when `stopAsked`
  // says so while it waits.
  std::uint64_t Reserve(const SerialField& field, std::size_t count) override;

 private:
  std::string m_path;
  std::uint64_t m_start;
  Notice m_notice;
  StopProbe m_stopAsked;
};

}  // namespace yelk::production
