// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What became of a file read or a save. The callers turn it into the user's
// message: each status has its own text (a reader's and a writer's CantOpen
// differ only for HEX files).
namespace yelk {

enum class FileStatus {
  Ok,
  CantOpen,         // the file could not be opened or created; nothing was read or written
  ReadFailed,       // opened, but a read failed: nothing of the file counts
  WriteFailed,      // created, but not all data reached it; the previous file (if any) is kept
  NoTemporaryFile,  // no temporary file could be made beside an existing file: it was left as it was
};

// A status with the system's reason, so that a message can name it.
struct FileResult {
  FileStatus status = FileStatus::Ok;
  int systemError = 0;  // errno of the call that failed; 0 when none did
};

// How a file is read or written; chosen by the file dialog's filter in the GUI,
// never by the file name.
enum class FileKind { Hex, Binary };

}  // namespace yelk
