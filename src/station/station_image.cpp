// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_image.h"

#include "files/file_kind.h"
#include "files/load_copy.h"
#include "files/stage_file.h"
#include "production/file_doubts.h"
#include "production/production_errors.h"

namespace yelk {

MemoryImage LoadStationImage(const std::string& path, int chip) {
  MemoryImage image;
  image.SelectDevice(chip);
  image.Erase();
  const FileKind kind = FileKindOfPath(path);
  const StagedFile staged = StageFile(path, kind, image.LastAddress, {}, FileReading::WholeFile);
  production::CheckRead({staged.read.status, staged.read.systemError}, kind, path);
  const std::vector<production::FileDoubt> doubts = production::DoubtsOf(staged);
  if (!doubts.empty())
    throw production::FileError(path + ": " + production::DoubtText(doubts.front(), staged, image.LastAddress));
  CopyStagedRange(DefaultLoadChoice(staged.dataLength), staged, image);
  return image;
}

}  // namespace yelk
