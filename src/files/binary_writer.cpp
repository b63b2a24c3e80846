// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/binary_writer.h"

#include "files/safe_file_write.h"

namespace yelk {

FileResult WriteBinaryFile(const std::string& path, ImageBytes buffer) {
  return WriteWholeFileSafely(path, buffer);
}

}  // namespace yelk
