// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a file so that a failed save never leaves a truncated file in place
// of a good one.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "files/file_status.h"

namespace yelk {

// A regular (or not yet existing) target is written to a temporary file beside
// it, flushed to the disk and renamed over it only when every byte is there,
// then the directory is flushed too, so that the rename survives a power cut;
// a target name too long to leave room for the temporary's marks gives a
// shortened temporary name. Only targets that are not regular files (devices
// such as /dev/full, pipes) are written in place, with every write and the
// close checked. An existing file that may not be written is refused
// (CantOpen), never replaced; when no temporary file can be made beside an
// existing file (no free inode, a directory the user may not write), the save
// is refused (NoTemporaryFile) and the file stays byte for byte. CantOpen:
// nothing could be opened or created. WriteFailed: the data did not all reach
// the file (the temporary file is removed again).
//
// `rules` narrow that for a file that must stay a regular file (a settings
// file): with `regularOnly`, a target that is not a regular file is refused
// (CantOpen; EISDIR for a directory, ENOENT for a link that leads nowhere,
// EINVAL for a device, pipe or socket), never written in place; with `mode`,
// the new file gets that mode whatever the old one had.
struct SaveRules {
  bool regularOnly = false;
  std::optional<mode_t> mode;
};
FileResult WriteWholeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                const SaveRules& rules = {});

// Makes the temporary file from a mkstemp() template, as mkstemp does. Tests
// stand in for mkstemp to show a directory where no file can be made, or a
// signal arriving while the temporary file exists; nullptr restores mkstemp.
using TemporaryFileMaker = int (*)(char* pathTemplate);
void SetTemporaryFileMakerForTests(TemporaryFileMaker maker);

}  // namespace yelk
