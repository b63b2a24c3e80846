#include "cli/cli_errors.h"

#include <iostream>

#include "common/catch_all.h"
#include "common/texts.h"

namespace yelk::cli {

void ThrowUsage(const char* reason, const std::string& what) {
  throw UsageError(what.empty() ? std::string(reason) : std::string(reason) + ": " + what);
}

void CheckRead(FileStatus status, FileKind kind) {
  if (status == FileStatus::Ok) return;
  if (status == FileStatus::ReadFailed) throw FileError(text::FileReadError);
  throw FileError(kind == FileKind::Hex ? text::HexCantOpen : text::FileCantOpen);
}

void CheckWrite(FileStatus status) {
  if (status == FileStatus::Ok) return;
  if (status == FileStatus::NoTemporaryFile) throw FileError(text::FileNoTemporary);
  throw FileError(status == FileStatus::CantOpen ? text::FileCantOpen : text::FileWriteError);
}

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
    } catch (const PortError& error) {
      std::cerr << error.what() << std::endl;
      return int(ExitFailure);
    } catch (const FileError& error) {
      std::cerr << error.what() << std::endl;
      return int(ExitFile);
    }
  });
}

}  // namespace yelk::cli
