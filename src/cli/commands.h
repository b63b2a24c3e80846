#pragma once
// One function per command; each gets the arguments after its name and
// returns the exit status (errors are thrown, see cli_errors.h).
#include <span>
#include <string>

namespace yelk::cli {

using CommandArgs = std::span<const std::string>;

int RunSum(CommandArgs args);
int RunConvert(CommandArgs args);

}  // namespace yelk::cli
