#include "image/windows1250.h"

#include <QStringDecoder>
#include <array>

namespace yelk {

namespace {

// Decoded once, on first use, so start-up pays nothing for it.
const std::array<QChar, 256>& Table() {
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> t{};
    // Byte by byte, so that a byte the decoder drops cannot shift the rest.
    for (int b = 0; b < 256; ++b) {
      QStringDecoder decoder("windows-1250");
      const char byte = char(b);
      QString one = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1)) : QString(QChar(b));
      t[std::size_t(b)] = one.size() == 1 ? one[0] : QChar(QChar::ReplacementCharacter);
    }
    return t;
  }();
  return table;
}

}  // namespace

QChar Windows1250Char(std::uint8_t byte) { return Table()[byte]; }

QString ByteAsChar(std::uint8_t byte) { return byte == 0 ? QStringLiteral(".") : QString(Windows1250Char(byte)); }

std::optional<std::uint8_t> Windows1250Byte(QChar character) {
  if (character == QChar(QChar::ReplacementCharacter)) return std::nullopt;
  const auto& table = Table();
  for (int b = 0; b < 256; ++b)
    if (table[std::size_t(b)] == character) return std::uint8_t(b);
  return std::nullopt;
}

}  // namespace yelk
