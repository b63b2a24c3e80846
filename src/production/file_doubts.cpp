// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/file_doubts.h"

#include "common/number_text.h"
#include "common/texts.h"

namespace yelk::production {

// Lists what is doubtful about a staged file from what reading it found, and words each doubt for
// the user; several can hold at once, in the fixed order of the tests.
std::vector<FileDoubt> DoubtsOf(const StagedFile& staged) {
  std::vector<FileDoubt> doubts;
  if (staged.read.checksumError) doubts.push_back(FileDoubt::ChecksumErrors);
  if (staged.dataLength == 0) doubts.push_back(FileDoubt::NothingForChip);
  if (staged.read.pastChip.bytes > 0) doubts.push_back(FileDoubt::DataPastChip);
  // A missing end record counts only for Hex files; other kinds are not asked for one.
  if (staged.kind == FileKind::Hex && !staged.read.endRecord) doubts.push_back(FileDoubt::NoEndRecord);
  return doubts;
}

std::string DoubtText(FileDoubt doubt, const StagedFile& staged, std::uint32_t lastAddress) {
  switch (doubt) {
    case FileDoubt::ChecksumErrors: return text::FileChecksumErrors;
    case FileDoubt::NothingForChip: return text::FileNothingLoaded;
    case FileDoubt::NoEndRecord: return text::FileNoEndRecord;
    // The one doubt whose text is built from numbers, below; lastAddress is used only there.
    case FileDoubt::DataPastChip: break;
  }
  const PastChip& past = staged.read.pastChip;
  // When the byte count is only a lower bound, the text says so before the number.
  return text::FilePastChip + Hex5(lastAddress) + "): " + (past.atLeast ? text::FilePastChipAtLeast.str() : "") +
         std::to_string(past.bytes) + text::FilePastChipBytes + Hex5(std::uint32_t(past.first)) +
         text::FilePastChipOn;
}

}  // namespace yelk::production
