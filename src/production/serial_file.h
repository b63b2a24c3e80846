// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --serial-file: a text file holding the next free serial number, one decimal
// line. A round's numbers are reserved in it, with the safe save, before any
// chip is touched, so that no crash or power cut hands out a number twice.
// Read, advance and write happen under a lock on FILE.lock beside it, so
// that processes sharing the file never share a number. A file never begins
// again by itself: a new one only from a start the user gave, and one that
// goes away during a run refuses the rounds after.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "production/notice_kind.h"
#include "production/serial_source.h"

namespace yelk::production {

// The number in the file; nothing when there is no such file yet. Throws
// FileError when it cannot be read or holds anything but a number.
std::optional<std::uint64_t> ReadNextSerial(const std::string& path);

// Throws FileError unless a round of `count` from the stored `next` fits
// `field`: a stored number is no value the user gave.
void CheckStoredRoom(const std::string& path, std::uint64_t next, const SerialField& field, std::size_t count);

// Writes `nextFree` as the file's new content. Throws FileError when the
// file could not be saved; the old content then stays.
void ReserveSerials(const std::string& path, std::uint64_t nextFree);

// How long a process waits for another one's lock before it gives up; the
// holder keeps it only while it reads and writes a few bytes.
inline constexpr int SerialLockNoticeMs = 1000;
inline constexpr int SerialLockGiveUpMs = 10000;

using NumberingNotice = std::function<void(NoticeKind, const std::string&)>;
using NumberingStopProbe = std::function<bool()>;

// The lock on FILE.lock, held while it lives. The serial file itself cannot
// carry it: the safe save replaces it with a new file at every reservation.
// Tells `notice` after waiting a second; throws FileError when the lock is
// still held after SerialLockGiveUpMs, LockWaitStopped when `stopAsked` says
// so while it waits.
class SerialLock {
 public:
  SerialLock(const std::string& serialPath, const NumberingNotice& notice, const NumberingStopProbe& stopAsked);
  ~SerialLock();
  SerialLock(const SerialLock&) = delete;
  SerialLock& operator=(const SerialLock&) = delete;

 private:
  int m_fd = -1;
};

// The numbers of a serial file.
class SerialFile : public SerialSource {
 public:
  // Checks the first number of a round before it is reserved, under the
  // file's lock: the file's own (`begun` false) or the start a new file
  // begins at; throws to refuse it.
  using FirstCheck = std::function<void(std::uint64_t first, bool begun)>;

  // Reads the file: throws FileError when it cannot be read, holds no number
  // or leaves no room for a round of `count` in `field`, or when it is not
  // there and no `start` was given or it was `seen` earlier in the run.
  // Without a file, the first reservation begins one at `start` and says so.
  SerialFile(std::string path, std::optional<std::uint64_t> start, const SerialField& field, std::size_t count,
             NumberingNotice notice, NumberingStopProbe stopAsked, FirstCheck checkFirst = {}, bool seen = false);
  // Throws FileError, also when the file was there earlier in the run and is
  // not now: nothing is reserved then.
  std::uint64_t Reserve(const SerialField& field, std::size_t count) override;

 private:
  std::uint64_t FirstNumber(const SerialField& field, std::size_t count, bool& begun);

  std::string m_path;
  std::optional<std::uint64_t> m_start;
  NumberingNotice m_notice;
  NumberingStopProbe m_stopAsked;
  FirstCheck m_checkFirst;
  bool m_seen = false;  // the file was there at some point of this run
};

}  // namespace yelk::production
