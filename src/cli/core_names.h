// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line is a face of the production core: inside the command
// line's namespace the core's names are used as its own.

namespace yelk::production {}

namespace yelk::cli {

using namespace production;

}  // namespace yelk::cli
