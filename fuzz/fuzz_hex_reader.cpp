// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Intel HEX reader over arbitrary text, for each chip size. Beyond not
// crashing: DataLength never passes the chip, no byte above the chip's last
// address is written, the checksum report comes at most once and exactly
// when the result says a checksum was bad, and the text fed in pieces of
// varying size (as a file is read) gives exactly what the whole text gives;
// in the window's reading nothing is counted past the chip.
#include <algorithm>
#include <array>

#include "files/intel_hex_reader.h"
#include "fuzz_input.h"

namespace {
constexpr std::array<std::uint32_t, 4> LastAddresses{0x7FFF, 0xFFFF, 0x1FFFF, 0x0F};
constexpr std::uint8_t Untouched = 0xA5;

struct Outcome {
  yelk::HexReadResult result;
  std::uint32_t dataLength = 12345;
  int reports = 0;
};

// Piece sizes from 1 to 64 bytes, following a simple generator seeded by the input.
Outcome ReadInPieces(std::string_view text, std::uint32_t lastAddress, std::uint8_t seed,
                     yelk::StagingBuffer& fileBuffer, yelk::FileReading reading) {
  Outcome out;
  yelk::IntelHexReader reader(lastAddress, fileBuffer, out.dataLength, [&out] { ++out.reports; }, reading);
  std::uint32_t state = seed * 2654435761u + 1;
  while (!text.empty()) {
    state = state * 1664525u + 1013904223u;
    const std::size_t size = std::min<std::size_t>(text.size(), 1 + (state >> 26));
    reader.Feed(text.substr(0, size));
    text.remove_prefix(size);
  }
  out.result = reader.Finish();
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yelk;
  if (size == 0) return 0;
  // The first byte chooses the chip (low bits), the reading (the next bit)
  // and the piece sizes (the rest).
  const std::uint32_t lastAddress = LastAddresses[data[0] % LastAddresses.size()];
  const FileReading reading = (data[0] / LastAddresses.size()) % 2 ? FileReading::WholeFile : FileReading::ChipPart;
  const std::uint8_t seed = data[0] / LastAddresses.size() / 2;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  static StagingBuffer fileBuffer, piecesBuffer;
  fileBuffer.fill(Untouched);
  PrepareFileBuffer(fileBuffer, lastAddress);
  piecesBuffer = fileBuffer;
  Outcome whole;
  whole.result =
      ReadIntelHex(text, lastAddress, fileBuffer, whole.dataLength, [&] { ++whole.reports; }, reading);

  YELK_FUZZ_CHECK(whole.result.status == FileStatus::Ok);
  YELK_FUZZ_CHECK(whole.dataLength <= lastAddress + 1);
  YELK_FUZZ_CHECK(whole.reports == (whole.result.checksumError ? 1 : 0));
  YELK_FUZZ_CHECK(whole.result.checksumError == (whole.result.damagedRecords > 0));
  YELK_FUZZ_CHECK(whole.result.problems.size() ==
                  std::min<std::size_t>(whole.result.damagedRecords, ListedHexProblems));
  YELK_FUZZ_CHECK(std::all_of(fileBuffer.begin() + lastAddress + 1, fileBuffer.end(),
                              [](std::uint8_t b) { return b == Untouched; }));
  if (reading == FileReading::ChipPart) YELK_FUZZ_CHECK(whole.result.pastChip.bytes == 0);
  if (whole.result.pastChip.bytes > 0) YELK_FUZZ_CHECK(whole.result.pastChip.first > lastAddress);

  const Outcome pieces = ReadInPieces(text, lastAddress, seed, piecesBuffer, reading);
  YELK_FUZZ_CHECK(pieces.dataLength == whole.dataLength);
  YELK_FUZZ_CHECK(pieces.reports == whole.reports);
  YELK_FUZZ_CHECK(pieces.result.checksumError == whole.result.checksumError);
  YELK_FUZZ_CHECK(pieces.result.problems == whole.result.problems);
  YELK_FUZZ_CHECK(pieces.result.endRecord == whole.result.endRecord);
  YELK_FUZZ_CHECK(pieces.result.pastChip.bytes == whole.result.pastChip.bytes);
  YELK_FUZZ_CHECK(pieces.result.pastChip.first == whole.result.pastChip.first);
  YELK_FUZZ_CHECK(piecesBuffer == fileBuffer);
  return 0;
}
