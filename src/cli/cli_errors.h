// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line tool's errors. Commands throw; TranslateErrors is the one
// place that turns an error into its message on stderr and an exit status.
#include <functional>
#include <stdexcept>
#include <string>

#include "files/file_status.h"

namespace yelk::cli {

// 1: the chip or the link reported a failure, the port could not be opened or
// was lost, or an error no other status names (out of memory); the message
// says which.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitUsage = 2, ExitFile = 3 };

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file that could not be read or written; the message is the text the GUI
// shows for the same problem.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The serial port could not be opened, or it vanished during a run; the
// message says which (absent, busy, no permission, lost).
struct PortError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowUsage(const char* reason, const std::string& what);
// Reading: a HEX file and a binary file that cannot be opened have different
// texts; a read that failed part way has one for both. After the text the
// message names the file and the system's reason: "TEXT (PATH: REASON)".
void CheckRead(FileResult read, FileKind kind, const std::string& path);
void CheckWrite(FileResult write, const std::string& path);

// Not an error: the data still loads, as in the GUI, which shows the message
// and goes on.
void ReportHexChecksumError();

// Runs a command; its errors become a message on stderr and an exit status.
int TranslateErrors(const std::function<int()>& command);

}  // namespace yelk::cli
