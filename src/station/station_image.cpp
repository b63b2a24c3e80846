// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_image.h"

#include "common/texts.h"
#include "files/file_kind.h"
#include "files/load_copy.h"
#include "files/stage_file.h"
#include "production/production_errors.h"

namespace yelk {

MemoryImage LoadStationImage(const std::string& path, int chip) {
  MemoryImage image;
  image.SelectDevice(chip);
  image.Erase();
  const FileKind kind = FileKindOfPath(path);
  const StagedFile staged = StageFile(path, kind, image.LastAddress);
  production::CheckRead({staged.read.status, staged.read.systemError}, kind, path);
  const char* doubt = staged.read.checksumError ? text::CliChecksumRefused.c_str()
                      : staged.dataLength == 0  ? text::CliNothingLoaded.c_str()
                                                : nullptr;
  if (doubt) throw production::FileError(path + ": " + doubt);
  CopyStagedRange(DefaultLoadChoice(staged.dataLength), staged, image);
  return image;
}

}  // namespace yelk
