// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/serial_source.h"

#include <string>

#include "production/production_errors.h"
#include "common/texts.h"

namespace yelk::cli {

// The last number of the round must fit; in 64 bits it must not wrap either.
void CheckRoundNumbers(const SerialField& field, std::uint64_t first, std::size_t count) {
  const std::uint64_t largest = LargestSerial(field);
  const std::uint64_t more = count - 1;
  if (first <= largest && more <= largest - first) return;
  std::string numbers = std::to_string(first);
  if (more > 0) numbers += ".." + (more <= UINT64_MAX - first ? std::to_string(first + more) : "");
  ThrowUsage(text::CliSerialTooWide, numbers + " (" + text::CliSerialLargest + std::to_string(largest) + ")");
}

std::uint64_t CountingSerials::Reserve(const SerialField& field, std::size_t count) {
  CheckRoundNumbers(field, m_next, count);
  const std::uint64_t first = m_next;
  m_next += count;
  return first;
}

}  // namespace yelk::cli
