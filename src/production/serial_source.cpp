// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/serial_source.h"

#include <algorithm>
#include <string>

#include "production/production_errors.h"
#include "common/texts.h"

namespace yelk::production {

// Tells whether a round's run of numbers fits its field, and counts such runs on in memory.
// RoundNumbersMisfit measures a run against the limit set here, and CheckRoundNumbers turns a
// misfit into a usage error.
std::uint64_t LargestUsableSerial(const SerialField& field) {
  return std::min<std::uint64_t>(LargestSerial(field), INT64_MAX - 1);
}

// The last number of the round must fit; in 64 bits it must not wrap either.
std::optional<std::string> RoundNumbersMisfit(const SerialField& field, std::uint64_t first, std::size_t count) {
  const std::uint64_t largest = LargestUsableSerial(field);
  const std::uint64_t more = count - 1;
  // Subtracting avoids a sum that could wrap. With a limit of 255, six numbers from 250 fit (5 <=
  // 5) and seven do not.
  if (first <= largest && more <= largest - first) return std::nullopt;
  std::string numbers = std::to_string(first);
  if (more > 0) numbers += ".." + (more <= UINT64_MAX - first ? std::to_string(first + more) : "");
  numbers += std::string(" (") + text::SerialLargest + std::to_string(largest);
  if (largest < LargestSerial(field)) numbers += text::SerialSigned64;
  return numbers + ")";
}

void CheckRoundNumbers(const SerialField& field, std::uint64_t first, std::size_t count) {
  if (const auto misfit = RoundNumbersMisfit(field, first, count)) ThrowUsage(text::SerialTooWide, *misfit);
}

std::uint64_t CountingSerials::Reserve(const SerialField& field, std::size_t count) {
  // Throws before m_next moves, so a refused round uses up no numbers.
  CheckRoundNumbers(field, m_next, count);
  const std::uint64_t first = m_next;
  m_next += count;
  return first;
}

}  // namespace yelk::production
