// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The known name nearest to a misspelt one ("--verfy" -> "--verify"), for
// the usage error to suggest, as git and cargo do.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace yelk::cli {

// The name with the fewest single-character edits (insert, delete, replace,
// swap of neighbours) from `given`, when that is close enough to be a slip:
// at most 2 edits and fewer than half its characters. None otherwise.
std::optional<std::string> NearestName(std::string_view given, std::span<const std::string_view> known);

}  // namespace yelk::cli
