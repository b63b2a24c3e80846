// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli convert IN OUT [LOAD] [--chip C] [--out-format hex|bin]: the
// open command followed by the save command.
#include <iostream>
#include <vector>

#include "cli/cli_errors.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/image_options.h"
#include "common/texts.h"
#include "files/binary_writer.h"
#include "files/intel_hex_writer.h"

namespace yelk::cli {

namespace {
// The same bytes the file would get; a pipe that breaks or a full disk
// behind a redirection is a failed write.
int WriteToStandardOutput(FileKind kind, const MemoryImage& image) {
  if (kind == FileKind::Hex) {
    std::cout << FormatIntelHex(image.Buffer);
  } else {
    std::cout.write(reinterpret_cast<const char*>(image.Buffer.data()), std::streamsize(image.Buffer.size()));
  }
  std::cout.flush();
  if (!std::cout) throw FileError(text::FileWriteError);
  return ExitOk;
}

}  // namespace

int RunConvert(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, OptionsOf("convert"));
  RequirePositional(arguments, 2, 2);
  MemoryImage image = ImageForChip(arguments);
  const LoadOptions load = LoadOptionsFrom(arguments);
  const std::string& out = arguments.positional[1];
  const auto outFormat = arguments.Value("--out-format");
  const FileKind outKind = outFormat ? FileKindFromName(*outFormat) : FileKindOfPath(out);

  LoadFileIntoImage(arguments.positional[0], load, image);
  if (out == StandardStream) return WriteToStandardOutput(outKind, image);
  CheckWrite(outKind == FileKind::Hex ? WriteIntelHexFile(out, image.Buffer) : WriteBinaryFile(out, image.Buffer),
             out);
  return ExitOk;
}

}  // namespace yelk::cli
