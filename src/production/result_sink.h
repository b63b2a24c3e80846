// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each chip's result goes as the chip ends: the log (--log), the
// database (--db), or both. The round does not know which it has.
#include <cstddef>
#include <string>

namespace yelk::production {

struct ChipRecord;

class ResultSink {
 public:
  virtual ~ResultSink() = default;
  // Before a round of `records` chips, and before any of them is touched:
  // throws FileError when their results could not be recorded where asked
  // (a log that cannot be opened for appending, no room on its disk).
  virtual void CheckRoom(std::size_t records) { (void)records; }
  // Records one chip's result; false when it could not be recorded where
  // asked (Problem then says why, and where the result went instead).
  virtual bool Put(const ChipRecord& record) = 0;
  // After the round's last Put: waits, within its deadlines, for what Put
  // handed on; false when a result could not be recorded where asked.
  virtual bool Finish() { return true; }
  // Results were set aside for the operator to look at (refused rows): the
  // run goes on, and ends with status 3.
  virtual bool SetAside() const { return false; }
  virtual std::string Problem() const = 0;
};

}  // namespace yelk::production
