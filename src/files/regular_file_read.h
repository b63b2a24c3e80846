// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a small file that must be a regular one (a settings file) without
// ever blocking or touching anything else: a FIFO, a device, a directory or
// a socket in its place (also behind a symbolic link) is refused unopened,
// so that neither a FIFO without a writer nor a device's open can hold the
// program up or stir anything.
#include <cstddef>
#include <string>

namespace yelk {

// What stands at a path, as stat() sees it through links.
enum class FileType { Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Other };

FileType TypeOf(unsigned mode);

struct RegularFileRead {
  enum class Outcome {
    Read,        // `bytes` holds the whole file
    Absent,      // nothing there, and no link that leads nowhere
    NotRegular,  // `type` says what is there; it was not opened
    CantRead,    // `error`: no permission, a link that leads nowhere (ENOENT), a loop of links, a failed read
    TooLarge,    // more than the limit's bytes
  };
  Outcome outcome = Outcome::Absent;
  FileType type = FileType::Regular;
  int error = 0;
  std::string bytes;
};

// The file at `path` when it is a regular file of at most `limit` bytes.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t limit);

}  // namespace yelk
