#include "image/image_sums.h"

#include "common/number_text.h"
#include "common/texts.h"
#include "image/crc16.h"

namespace yelk {

ImageSums ComputeImageSums(const MemoryImage& image) {
  ImageSums sums;
  std::uint16_t r = 0;
  for (std::uint32_t a = 0; a <= image.LastAddress && a < ImageSize; ++a) {
    std::uint8_t b = image.Buffer[a];
    sums.sum += b;
    r = Crc16Step(r, b);
  }
  sums.crc = r;
  return sums;
}

std::string SumText(const ImageSums& sums) { return FormatMessage(text::SumFormat, sums.sum); }
std::string CrcText(const ImageSums& sums) { return FormatMessage(text::CrcFormat, sums.crc); }

}  // namespace yelk
