// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/image_sums.h"

#include <algorithm>
#include <span>

#include "common/number_text.h"
#include "common/texts.h"
#include "image/crc16.h"

namespace yelk {

namespace {

// Slicing by eight over the direct (non-augmented) form of the same CRC:
// Slice[k][i] is the register after byte i followed by k zero bytes.
using SliceTables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr SliceTables MakeSliceTables() {
  SliceTables slice{};
  slice[0] = Crc16Table;
  for (std::size_t k = 1; k < slice.size(); ++k)
    for (unsigned i = 0; i < 256; ++i) {
      const std::uint16_t r = slice[k - 1][i];
      slice[k][i] = static_cast<std::uint16_t>((r << 8) ^ Crc16Table[r >> 8]);
    }
  return slice;
}

constexpr SliceTables Slice = MakeSliceTables();

// CRC-16/XMODEM: the register shifted a byte left, the table entry of the
// outgoing byte and the incoming one.
std::uint16_t DirectCrc16(std::span<const std::uint8_t> bytes) {
  std::uint16_t c = 0;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    const std::uint8_t* b = bytes.data() + i;
    c = Slice[7][b[0] ^ (c >> 8)] ^ Slice[6][b[1] ^ (c & 0xFF)] ^ Slice[5][b[2]] ^ Slice[4][b[3]] ^
        Slice[3][b[4]] ^ Slice[2][b[5]] ^ Slice[1][b[6]] ^ Slice[0][b[7]];
  }
  for (; i < bytes.size(); ++i) c = static_cast<std::uint16_t>((c << 8) ^ Crc16Table[(c >> 8) ^ bytes[i]]);
  return c;
}

}  // namespace

// The status bar follows every change of the image, so this runs after each
// edit: eight bytes a step instead of one. Crc16 brings each byte in at the
// low end after the table step; over M = P + x y that is the direct CRC of P
// with x and y laid over the result, since the last two bytes have not been
// through the table yet.
std::uint16_t ImageCrc16(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2) return bytes.empty() ? 0 : bytes[0];
  const std::size_t n = bytes.size();
  return static_cast<std::uint16_t>(DirectCrc16(bytes.first(n - 2)) ^ (bytes[n - 2] << 8) ^ bytes[n - 1]);
}

ImageSums ComputeImageSums(const MemoryImage& image) {
  const std::span<const std::uint8_t> chip(image.Buffer.data(), std::min<std::size_t>(image.LastAddress + 1u, ImageSize));
  ImageSums sums;
  for (std::uint8_t b : chip) sums.sum += b;
  sums.crc = ImageCrc16(chip);
  return sums;
}

std::string SumText(const ImageSums& sums) { return FormatMessage(text::SumFormat, sums.sum); }
std::string CrcText(const ImageSums& sums) { return FormatMessage(text::CrcFormat, sums.crc); }

}  // namespace yelk
