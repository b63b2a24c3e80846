// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a round's serial numbers come from: counted on from --serial-start,
// reserved in a serial file, or reserved in the database. The round does not
// know which it has; it asks once per round, after its ports are open and
// before any byte is sent, for as many numbers as it has chips.
#include <cstddef>
#include <cstdint>

#include "image/serial_stamp.h"

namespace yelk::cli {

class SerialSource {
 public:
  virtual ~SerialSource() = default;
  // Reserves `count` (at least 1) numbers in a row and returns the first.
  // Throws UsageError when they do not fit `field`, and FileError (or the
  // database's error) when they cannot be reserved: nothing is reserved then.
  virtual std::uint64_t Reserve(const SerialField& field, std::size_t count) = 0;
};

// Throws a usage error unless `count` numbers from `first` fit the field.
void CheckRoundNumbers(const SerialField& field, std::uint64_t first, std::size_t count);

// Numbers counted on in memory from --serial-start, for one run.
class CountingSerials : public SerialSource {
 public:
  explicit CountingSerials(std::uint64_t start) : m_next(start) {}
  std::uint64_t Reserve(const SerialField& field, std::size_t count) override;

 private:
  std::uint64_t m_next;
};

}  // namespace yelk::cli
