#pragma once
// Reading files for the readers: plain stdio, and a directory counts as a
// file that cannot be opened (on Linux fopen() accepts one and only the read fails).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace yelk {

// Hands the file's content to `take` piece by piece, from the start, until
// the end of the file or until `take` returns false, so that a caller which
// needs only a beginning never reads a huge file or an endless device to its
// end. False when the file cannot be opened.
bool ReadFileChunks(const std::string& path, const std::function<bool(std::string_view)>& take);

// Up to `capacity` bytes from the start of a file into `out`; the count read,
// or nothing when the file cannot be opened. A read error ends the reading
// and what was read before it counts.
bool ReadFilePrefix(const std::string& path, std::uint8_t* out, std::size_t capacity, std::size_t& count);

}  // namespace yelk
