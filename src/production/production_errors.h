// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the production core throws. Each face turns them into what its user
// sees: the command line into a message on stderr and an exit status, the
// station into a message in its window.
#include <stdexcept>
#include <string>

#include "files/file_status.h"

namespace yelk::production {

// A value the user gave that cannot be used (numbers too wide for the field,
// a field past the chip, a target that cannot be read).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file that could not be read or written; the message is the text the
// window shows for the same problem.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Mixed into an error that only says a wait was cut short on request (a
// stop signal, the station's Przerwij): a face may tell it from a fault.
struct StoppedWaiting {
  virtual ~StoppedWaiting() = default;
};

// The serial file's lock was waited for when the stop came.
struct LockWaitStopped : FileError, StoppedWaiting {
  using FileError::FileError;
};

[[noreturn]] void ThrowUsage(const char* reason, const std::string& what);
// Reading: a HEX file and a binary file that cannot be opened have different
// texts; a read that failed part way has one for both. After the text the
// message names the file and the system's reason: "TEXT (PATH: REASON)".
void CheckRead(FileResult read, FileKind kind, const std::string& path);
void CheckWrite(FileResult write, const std::string& path);

}  // namespace yelk::production
