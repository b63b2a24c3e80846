// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What keeps the production faces from programming a file as it was read
// (WholeFile reading): a person at the window sees the checksum warning and
// the grid, a script or an operator at the station would not. yelkisp-cli
// goes on with --force; the station programs no doubtful file.
#include <cstdint>
#include <string>
#include <vector>

#include "files/stage_file.h"

namespace yelk::production {

enum class FileDoubt {
  ChecksumErrors,  // a record's checksum is wrong (its bytes are kept)
  NothingForChip,  // no byte of the file lies within the chip
  DataPastChip,    // the file has data the chip has no room for
  NoEndRecord,     // a HEX file whose last record is no end record: maybe cut short
};

// The doubts about `staged`, in the order they are told.
std::vector<FileDoubt> DoubtsOf(const StagedFile& staged);
// Its text, in the process's language: "the file has data past the chip's
// end (07FFF): 8192 bytes from 08000 on".
std::string DoubtText(FileDoubt doubt, const StagedFile& staged, std::uint32_t lastAddress);

}  // namespace yelk::production
