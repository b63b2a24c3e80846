// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli convert IN OUT [LOAD] [--chip C] [--out-format hex|bin]: the
// open command followed by the save command.
#include <vector>

#include "cli/cli_errors.h"
#include "cli/commands.h"
#include "cli/image_options.h"
#include "files/binary_writer.h"
#include "files/intel_hex_writer.h"

namespace yelk::cli {

namespace {
std::vector<OptionSpec> ConvertOptionSpecs() {
  std::vector<OptionSpec> specs(ImageOptionSpecs.begin(), ImageOptionSpecs.end());
  specs.push_back({"--out-format", true});
  return specs;
}
}  // namespace

int RunConvert(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, ConvertOptionSpecs());
  RequirePositional(arguments, 2, 2);
  MemoryImage image = ImageForChip(arguments);
  const LoadOptions load = LoadOptionsFrom(arguments);
  const std::string& out = arguments.positional[1];
  const auto outFormat = arguments.Value("--out-format");
  const FileKind outKind = outFormat ? FileKindFromName(*outFormat) : FileKindOfPath(out);

  LoadFileIntoImage(arguments.positional[0], load, image);
  CheckWrite(outKind == FileKind::Hex ? WriteIntelHexFile(out, image.Buffer) : WriteBinaryFile(out, image.Buffer),
             out);
  return ExitOk;
}

}  // namespace yelk::cli
