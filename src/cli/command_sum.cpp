// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli sum [FILE] [LOAD] [--chip C]: the status bar's two sums.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_errors.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/image_options.h"
#include "common/json_text.h"
#include "common/number_text.h"
#include "common/texts.h"
#include "image/image_sums.h"

namespace yelk::cli {

namespace {

// For a build script: {"chip":"W78E516B","sum":"1A2B","crc":"3C4D"}, the
// numbers as the status bar and the log write them.
std::string SumJson(const MemoryImage& image, const ImageSums& sums) {
  return "{" + JsonString("chip") + ":" + JsonString(DeviceAt(image.DeviceIndex).name) + "," + JsonString("sum") +
         ":" + JsonString(Hex4(sums.sum)) + "," + JsonString("crc") + ":" + JsonString(Hex4(sums.crc)) + "}";
}

}  // namespace

int RunSum(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, OptionsOf("sum"));
  RequirePositional(arguments, 0, 1);
  MemoryImage image = ImageForChip(arguments);
  const LoadOptions load = LoadOptionsFrom(arguments);
  if (!arguments.positional.empty()) LoadFileIntoImage(arguments.positional[0], load, image);
  const ImageSums sums = ComputeImageSums(image);
  if (arguments.Has("--json"))
    std::cout << SumJson(image, sums) << std::endl;
  else
    std::cout << SumText(sums) << '\n' << CrcText(sums) << std::endl;
  // Sums redirected into a file on a full disk are lost: not a success.
  if (!std::cout) throw FileError(text::FileWriteError);
  return ExitOk;
}

}  // namespace yelk::cli
