// The Intel HEX reader over arbitrary text, for each chip size. Beyond not
// crashing: DataLength never passes the chip, no byte above the chip's last
// address is written, and the checksum report comes at most once and exactly
// when the result says a checksum was bad.
#include <algorithm>
#include <array>

#include "files/intel_hex_reader.h"
#include "fuzz_input.h"

namespace {
constexpr std::array<std::uint32_t, 4> LastAddresses{0x7FFF, 0xFFFF, 0x1FFFF, 0x0F};
constexpr std::uint8_t Untouched = 0xA5;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yelk;
  if (size == 0) return 0;
  const std::uint32_t lastAddress = LastAddresses[data[0] % LastAddresses.size()];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  static StagingBuffer fileBuffer;
  fileBuffer.fill(Untouched);
  PrepareFileBuffer(fileBuffer, lastAddress);
  std::uint32_t dataLength = 12345;
  int reports = 0;
  const HexReadResult result = ReadIntelHex(text, lastAddress, fileBuffer, dataLength, [&] { ++reports; });

  YELK_FUZZ_CHECK(result.status == FileStatus::Ok);
  YELK_FUZZ_CHECK(dataLength <= lastAddress + 1);
  YELK_FUZZ_CHECK(reports == (result.checksumError ? 1 : 0));
  YELK_FUZZ_CHECK(std::all_of(fileBuffer.begin() + lastAddress + 1, fileBuffer.end(),
                              [](std::uint8_t b) { return b == Untouched; }));
  return 0;
}
