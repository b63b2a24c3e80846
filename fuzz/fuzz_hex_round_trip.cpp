// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The HEX writer and reader as a pair: the input becomes image content at an
// input-chosen address, the writer formats the whole image and the reader must
// give back every byte, with no checksum error and DataLength at the end of
// the highest row that is not all 0xFF.
#include <algorithm>

#include "files/intel_hex_reader.h"
#include "files/intel_hex_writer.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yelk;
  fuzz::FuzzInput input(data, size);
  static MemoryImage image;
  image.Erase();
  const std::uint32_t from = input.Bytes3() % ImageSize;
  std::uint32_t written = 0;
  for (; !input.Empty(); ++written) image.Buffer[(from + written) % ImageSize] = input.Byte();

  // Only the written bytes can differ from 0xFF, so only they are looked at:
  // a scan of the whole image per input would cost more than the code tested.
  std::uint32_t expectedLength = 0;
  for (std::uint32_t k = 0; k < std::min(written, ImageSize); ++k) {
    const std::uint32_t address = (from + k) % ImageSize;
    if (image.Buffer[address] != ErasedByte) expectedLength = std::max(expectedLength, (address / 16 + 1) * 16);
  }

  const std::string text = FormatIntelHex(ImageBytes(image.Buffer));
  static StagingBuffer fileBuffer;
  PrepareFileBuffer(fileBuffer, ImageSize - 1);
  std::uint32_t dataLength = 0;
  const HexReadResult result = ReadIntelHex(text, ImageSize - 1, fileBuffer, dataLength);
  YELK_FUZZ_CHECK(!result.checksumError);
  YELK_FUZZ_CHECK(dataLength == expectedLength);
  YELK_FUZZ_CHECK(fileBuffer == image.Buffer);
  return 0;
}
