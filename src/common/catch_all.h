// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last net under each program's main: an exception that nothing nearer
// caught ends the program with a message and a failure status, never with
// std::terminate (an abort and a core dump, exit 134).
#include <functional>

namespace yelk {

inline constexpr int ExitUncaught = 1;

// Runs `body` and returns its status; an exception that escapes it is
// written as "PROGRAM: what" on stderr and gives ExitUncaught.
int RunCatchingAll(const char* program, const std::function<int()>& body);

}  // namespace yelk
