// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/serial_stamp.h"

#include <charconv>

namespace yelk {

namespace {

// Turns a text such as 0x1FF0:4:be into a field and writes numbers into the image through it.
// Parsing bounds the width and the format but not the address, which StampSerial checks against
// the LastAddress of the image it is given. Both of its checks come before the first write, so a
// refused number leaves no half-written field.
template <typename Number>
std::optional<Number> WholeNumber(std::string_view digits, int base) {
  Number value{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // test is what refuses 12x.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<SerialFormat> FormatNamed(std::string_view name) {
  if (name == "be") return SerialFormat::BigEndian;
  if (name == "le") return SerialFormat::LittleEndian;
  if (name == "dec") return SerialFormat::Decimal;
  return std::nullopt;
}

}  // namespace

std::optional<SerialField> ParseSerialField(std::string_view text) {
  const std::size_t first = text.find(':');
  // The first result is tested because npos + 1 wraps to 0 and would restart the search.
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  std::string_view address = text.substr(0, first);
  if (address.starts_with("0x") || address.starts_with("0X")) address.remove_prefix(2);
  const auto parsedAddress = WholeNumber<std::uint32_t>(address, 16);
  const auto width = WholeNumber<unsigned>(text.substr(first + 1, second - first - 1), 10);
  const auto format = FormatNamed(text.substr(second + 1));
  if (!parsedAddress || !width || !format || *width < 1 || *width > SerialWidthMax) return std::nullopt;
  return SerialField{*parsedAddress, *width, *format};
}

std::uint64_t LargestSerial(const SerialField& field) {
  if (field.format == SerialFormat::Decimal) {
    std::uint64_t largest = 9;
    for (unsigned digit = 1; digit < field.width; ++digit) largest = largest * 10 + 9;
    return largest;
  }
  // Shifting a 64-bit value by 64 is undefined, so width 8 is answered apart; width 2 gives 65535.
  return field.width >= SerialWidthMax ? UINT64_MAX : (std::uint64_t{1} << (8 * field.width)) - 1;
}

// In 64 bits: a field at 0xFFFFFFFF must not wrap round to address 0.
bool SerialFieldFits(const SerialField& field, std::uint32_t lastAddress) {
  return field.width >= 1 && std::uint64_t{field.address} + field.width - 1 <= lastAddress;
}

bool StampSerial(const SerialField& field, std::uint64_t number, MemoryImage& image) {
  if (!SerialFieldFits(field, image.LastAddress) || number > LargestSerial(field)) return false;
  for (unsigned i = 0; i < field.width; ++i) {
    // Counted from the least significant end: byte, or decimal digit.
    const unsigned fromEnd = field.width - 1 - i;
    std::uint8_t byte = 0;
    if (field.format == SerialFormat::Decimal) {
      std::uint64_t rest = number;
      // Dropping fromEnd digits brings the wanted one to the units place: 42 in width 4 is written
      // as 0042.
      for (unsigned d = 0; d < fromEnd; ++d) rest /= 10;
      byte = std::uint8_t('0' + rest % 10);
    } else {
      // 0x1234 in width 2 shifts by 8 then 0 for big endian, giving 12 34, and by 0 then 8 for
      // little endian.
      const unsigned shift = 8 * (field.format == SerialFormat::BigEndian ? fromEnd : i);
      byte = std::uint8_t(number >> shift);
    }
    image.Buffer[field.address + i] = byte;
  }
  return true;
}

}  // namespace yelk
