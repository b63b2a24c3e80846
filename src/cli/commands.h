// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One function per command; each gets the arguments after its name and
// returns the exit status (errors are thrown, see cli_errors.h).
#include <span>
#include <string>

namespace yelk::cli {

using CommandArgs = std::span<const std::string>;

int RunSum(CommandArgs args);
int RunConvert(CommandArgs args);
int RunProgram(CommandArgs args);
int RunVerify(CommandArgs args);
int RunErase(CommandArgs args);
int RunBlank(CommandArgs args);
int RunExecute(CommandArgs args);
int RunPorts(CommandArgs args);
int RunReport(CommandArgs args);

}  // namespace yelk::cli
