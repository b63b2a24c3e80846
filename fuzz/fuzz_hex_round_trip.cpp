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
  std::uint32_t at = input.Bytes3() % ImageSize;
  while (!input.Empty()) image.Buffer[at++ % ImageSize] = input.Byte();

  std::uint32_t expectedLength = 0;
  for (std::uint32_t row = 0; row < ImageSize; row += 16)
    if (std::any_of(&image.Buffer[row], &image.Buffer[row] + 16, [](std::uint8_t b) { return b != ErasedByte; }))
      expectedLength = row + 16;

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
