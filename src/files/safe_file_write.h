#pragma once
// Writes a file so that a failed save never leaves a truncated file in place
// of a good one.
#include <cstdint>
#include <span>
#include <string>

#include "files/file_status.h"

namespace yelk {

// A regular (or not yet existing) target is written to a temporary file beside
// it, flushed to the disk and renamed over it only when every byte is there.
// Targets that are not regular files (devices such as /dev/full, pipes), and
// targets in a directory where no temporary file can be made but the target
// itself is writable, are written in place with every write and the close
// checked. An existing file that may not be written is refused (CantOpen),
// never replaced. CantOpen: nothing could be opened or created. WriteFailed: the data
// did not all reach the file (the temporary file is removed again).
FileStatus WriteWholeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace yelk
