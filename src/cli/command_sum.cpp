// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli sum [FILE] [LOAD] [--chip C]: the status bar's two sums.
#include <iostream>

#include "cli/cli_errors.h"
#include "cli/commands.h"
#include "cli/image_options.h"
#include "common/texts.h"
#include "image/image_sums.h"

namespace yelk::cli {

int RunSum(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, ImageOptionSpecs);
  RequirePositional(arguments, 0, 1);
  MemoryImage image = ImageForChip(arguments);
  const LoadOptions load = LoadOptionsFrom(arguments);
  if (!arguments.positional.empty()) LoadFileIntoImage(arguments.positional[0], load, image);
  const ImageSums sums = ComputeImageSums(image);
  std::cout << SumText(sums) << '\n' << CrcText(sums) << std::endl;
  // Sums redirected into a file on a full disk are lost: not a success.
  if (!std::cout) throw FileError(text::FileWriteError);
  return ExitOk;
}

}  // namespace yelk::cli
