// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a round's serial numbers come from: counted on from --serial-start,
// reserved in a serial file, or reserved in the database. The round does not
// know which it has; it asks once per round, after its ports are open and
// before any byte is sent, for as many numbers as it has chips.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "image/serial_stamp.h"

namespace yelk::production {

class SerialSource {
 public:
  virtual ~SerialSource() = default;
  // Reserves `count` (at least 1) numbers in a row and returns the first.
  // Throws UsageError when they do not fit `field` and came from the user's
  // --serial-start, FileError (or the database's error) when the stored next
  // number leaves no room or they cannot be reserved: nothing is reserved then.
  virtual std::uint64_t Reserve(const SerialField& field, std::size_t count) = 0;
};

// The largest number a round may hand out into `field`: what the field
// holds, and below INT64_MAX, so that the next free number after it is still
// a signed 64-bit integer, as a database row, the log and the spool keep it.
std::uint64_t LargestUsableSerial(const SerialField& field);

// Nothing when `count` numbers from `first` fit the field; else what does
// not fit and the limit: "65535..65536 (at most 65535)".
std::optional<std::string> RoundNumbersMisfit(const SerialField& field, std::uint64_t first, std::size_t count);

// Throws a usage error unless `count` numbers from `first` fit the field:
// for a start the user gave.
void CheckRoundNumbers(const SerialField& field, std::uint64_t first, std::size_t count);

// Numbers counted on in memory from --serial-start, for one run.
class CountingSerials : public SerialSource {
 public:
  explicit CountingSerials(std::uint64_t start) : m_next(start) {}
  std::uint64_t Reserve(const SerialField& field, std::size_t count) override;

 private:
  std::uint64_t m_next;
};

}  // namespace yelk::production
