#pragma once
// Reading files for the readers: plain stdio, and a directory counts as a
// file that cannot be opened (on Linux fopen() accepts one and only the read fails).
#include <cstddef>
#include <cstdint>
#include <string>

namespace yelk {

// The whole content of a file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& content);

// Up to `capacity` bytes from the start of a file into `out`; the count read,
// or nothing when the file cannot be opened. A read error ends the reading
// and what was read before it counts.
bool ReadFilePrefix(const std::string& path, std::uint8_t* out, std::size_t capacity, std::size_t& count);

}  // namespace yelk
