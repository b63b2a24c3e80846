// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/nearest_name.h"

#include <algorithm>
#include <vector>

namespace yelk::cli {

namespace {

constexpr std::size_t MostEdits = 2;

// Optimal string alignment distance: Levenshtein plus the swap of two
// neighbouring characters, the commonest slip of a typing hand.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> NearestName(std::string_view given, std::span<const std::string_view> known) {
  std::optional<std::string> nearest;
  std::size_t best = MostEdits + 1;
  for (const std::string_view name : known) {
    const std::size_t distance = EditDistance(given, name);
    if (distance < best && distance * 2 < name.size()) {
      best = distance;
      nearest = std::string(name);
    }
  }
  return nearest;
}

}  // namespace yelk::cli
