// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_errors.h"

#include <iostream>

#include "common/catch_all.h"
#include "common/texts.h"

namespace yelk::cli {

void ReportHexChecksumError() { std::cerr << text::HexChecksumError << std::endl; }

static_assert(ExitUncaught == ExitFailure, "the usage text gives 1 for both");

// The typed errors first; anything else (out of memory, a library's
// exception) is a failure with its own text, never an abort.
int TranslateErrors(const std::function<int()>& command) {
  return RunCatchingAll(text::CliProgram, [&] {
    try {
      return command();
    } catch (const UsageError& error) {
      std::cerr << text::CliProgram << ": " << error.what() << '\n' << text::CliTryHelp << std::endl;
      return int(ExitUsage);
    } catch (const FileError& error) {
      std::cerr << error.what() << std::endl;
      return int(ExitFile);
    }
  });
}

}  // namespace yelk::cli
