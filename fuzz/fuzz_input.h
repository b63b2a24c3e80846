// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a fuzzer's input as a script: one byte at a time, zeros once it runs
// out, so every input is a complete script.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace yelk::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return position_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }
  std::uint32_t Bytes3() {
    std::uint32_t a = Byte(), b = Byte(), c = Byte();
    return (a << 16) | (b << 8) | c;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// An invariant that failed: abort so libFuzzer saves the input.
#define YELK_FUZZ_CHECK(condition)                                                   \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

}  // namespace yelk::fuzz
