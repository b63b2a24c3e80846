// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/production_errors.h"

#include <cstring>

#include "common/texts.h"

namespace yelk::production {

// An empty `what` drops the colon as well, leaving the reason alone; otherwise the message reads
// "REASON: A = B".
void ThrowUsage(const char* reason, const std::string& what) {
  throw UsageError(what.empty() ? std::string(reason) : std::string(reason) + ": " + what);
}

namespace {

// The window's text alone does not tell a script's user which file failed or why.
FileError NamedFileError(const char* own, const std::string& path, int systemError) {
  std::string message = std::string(own) + " (" + path;
  // Zero means the system gave no reason, and the message is then just "TEXT (PATH)"; strerror(0)
  // would add a misleading word of success.
  if (systemError != 0) message += std::string(": ") + std::strerror(systemError);
  return FileError(message + ")");
}

}  // namespace

// Returns only for Ok. A failed read is tested before the kind, so the kind chooses the text only
// for the remaining statuses, which are all worded as a file that cannot be opened.
void CheckRead(FileResult read, FileKind kind, const std::string& path) {
  if (read.status == FileStatus::Ok) return;
  const char* own = read.status == FileStatus::ReadFailed ? text::FileReadError
                    : kind == FileKind::Hex                ? text::HexCantOpen
                                                           : text::FileCantOpen;
  throw NamedFileError(own, path, read.systemError);
}

// Any status other than the two tested here falls to the general write error. LineFile passes
// errno in the result, so a full disk found by CheckRoom arrives as WriteFailed with ENOSPC and
// its words end the message.
void CheckWrite(FileResult write, const std::string& path) {
  if (write.status == FileStatus::Ok) return;
  const char* own = write.status == FileStatus::NoTemporaryFile ? text::FileNoTemporary
                    : write.status == FileStatus::CantOpen      ? text::FileCantOpen
                                                                : text::FileWriteError;
  throw NamedFileError(own, path, write.systemError);
}

}  // namespace yelk::production
