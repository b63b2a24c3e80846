// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What became of a file read or a save. The callers turn it into the user's
// message: each status has its own text (a reader's and a writer's CantOpen
// differ only for HEX files).
#include <cstdint>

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

// How much of a file the readers look at. The window's load takes what fits
// the chip and passes over the rest unread. The production faces read the
// whole file, so that a file cut short or made for a bigger chip is seen:
// every HEX record's checksum is tested, a record that crosses the chip's end
// keeps its part within the chip, and what lies past the end is counted.
enum class FileReading { ChipPart, WholeFile };

// The file's data past the chip's last address (WholeFile reading).
struct PastChip {
  std::uint64_t bytes = 0;  // how many; a HEX byte written twice counts twice
  std::uint64_t first = 0;  // the lowest of their addresses
  bool atLeast = false;     // counting stopped at PastChipCountLimit (an endless binary input)
};

inline constexpr std::uint64_t PastChipCountLimit = std::uint64_t{1} << 30;

}  // namespace yelk
