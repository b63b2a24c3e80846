// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/staged_copy.h"

#include <algorithm>

namespace yelk {

StagedCopy CopyStagedRange(const LoadChoice& choice, std::span<const std::uint8_t> staged, MemoryImage& image) {
  const std::uint64_t lastAddress = std::min<std::uint32_t>(image.LastAddress, ImageSize - 1);
  StagedCopy copy;
  if (choice.eraseFirst) {
    std::fill_n(image.Buffer.begin(), lastAddress + 1, ErasedByte);
    copy.first = 0;
    copy.last = std::uint32_t(lastAddress);
  }

  std::uint64_t target = choice.offset;
  if (image.DeviceIndex == BankedDeviceIndex && choice.bank1) {
    target += BankSize;
    copy.shownAddress = std::uint32_t(target);
  }
  if (staged.empty()) return copy;  // nothing staged: nothing to read

  // The source never goes past the staged data nor above the chip.
  const std::uint64_t lastSource = std::min<std::uint64_t>({choice.last, staged.size() - 1u, lastAddress});
  if (choice.first > lastSource || target > lastAddress) return copy;
  const std::uint64_t count = std::min(lastSource - choice.first, lastAddress - target) + 1;
  std::copy_n(staged.begin() + choice.first, count, image.Buffer.begin() + target);
  if (!choice.eraseFirst) {
    copy.first = std::uint32_t(target);
    copy.last = std::uint32_t(target + count - 1);
  }
  return copy;
}

}  // namespace yelk
