// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A problem of the user configuration in words: English for the command
// line, Polish for the windows, whichever language the process speaks.
#include <QString>

#include "common/phrase.h"
#include "link/user_config_problem.h"

namespace yelk {

QString UserConfigProblemText(const UserConfigProblem& problem, text::Language language);

}  // namespace yelk
