// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading files for the readers: plain stdio, and a directory counts as a
// file that cannot be opened (on Linux fopen() accepts one and only the read fails).
// Every read is checked: a failing disk must not pass for a short file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/file_status.h"

namespace yelk {

// Hands the file's content to `take` piece by piece, from the start, until
// the end of the file or until `take` returns false, so that a caller which
// needs only a beginning never reads a huge file or an endless device to its
// end. CantOpen when the file cannot be opened, ReadFailed when a read fails
// (the pieces handed over before it were read correctly, but the file as a
// whole was not).
FileResult ReadFileChunks(const std::string& path, const std::function<bool(std::string_view)>& take);

// What follows a prefix: its length, counted up to `limit` bytes (reading
// stops there, so that an endless device ends too).
struct RestOfFile {
  std::uint64_t limit = 0;
  std::uint64_t bytes = 0;  // at least `limit` when reading stopped there
};

// Up to `capacity` bytes from the start of a file into `out`, their number in
// `count`; with `rest`, what comes after them is counted. CantOpen and
// ReadFailed as above; `count` and `rest` are then undefined.
FileResult ReadFilePrefix(const std::string& path, std::uint8_t* out, std::size_t capacity, std::size_t& count,
                          RestOfFile* rest = nullptr);

}  // namespace yelk
