// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a station keeps what must outlive a run: $XDG_STATE_HOME/yelkisp/
// (default ~/.local/state/yelkisp/), made when first asked for.
#include <string>

namespace yelk::production {

// The path of `name` in the state directory, which exists once this returns
// (when it can be made at all: opening the file then says why not).
std::string InStateDirectory(const std::string& name);

}  // namespace yelk::production
