// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/image_document.h"

#include <algorithm>

#include "image/staged_copy.h"

namespace yelk {

// Changes the image first and emits the signal afterwards, so slots reading Image() already see
// the new state. SetByte relies on its caller for an address inside the buffer.
ImageDocument::ImageDocument(QObject* parent) : QObject(parent) {}

void ImageDocument::SetByte(std::uint32_t address, std::uint8_t value) {
  m_image.Buffer[address] = value;
  emit BytesChanged(address, address);
}

void ImageDocument::Fill(std::uint32_t first, std::uint32_t last, std::uint8_t value) {
  // Cut before the comparison: 0x9000..0xFFFF with LastAddress 0x7FFF becomes an empty range and
  // returns silently.
  last = std::min(last, m_image.LastAddress);
  if (first > last) return;
  std::fill(m_image.Buffer.begin() + first, m_image.Buffer.begin() + last + 1, value);
  emit BytesChanged(first, last);
}

void ImageDocument::Clear() {
  m_image.Erase();
  emit BytesChanged(0, ImageSize - 1);
}

std::uint32_t ImageDocument::Load(const LoadChoice& choice, std::span<const std::uint8_t> staged) {
  const StagedCopy copy = CopyStagedRange(choice, staged, m_image);
  // An empty copy is not announced, yet its shownAddress is still returned.
  if (copy.first <= copy.last) emit BytesChanged(copy.first, copy.last);
  return copy.shownAddress;
}

void ImageDocument::SelectChip(int index) {
  m_image.SelectDevice(index);
  emit ChipChanged();
}

}  // namespace yelk
