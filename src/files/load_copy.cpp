// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/load_copy.h"

#include <algorithm>


namespace yelk {

LoadChoice DefaultLoadChoice(std::uint32_t dataLength) {
  LoadChoice choice;
  choice.last = LoadLimit(dataLength);
  return choice;
}

LoadChoiceProblem CheckLoadChoice(const LoadChoice& choice, int deviceIndex, std::uint32_t dataLength) {
  const bool staged = dataLength != 0;
  const bool banked = deviceIndex == BankedDeviceIndex;
  if (staged && choice.last > LoadLimit(dataLength)) return LoadChoiceProblem::StopAboveLimit;
  if (staged && choice.first > choice.last) return LoadChoiceProblem::StartAboveStop;
  if ((staged || banked) && choice.offset > OffsetLimit(deviceIndex, dataLength))
    return LoadChoiceProblem::OffsetAboveLimit;
  if (choice.bank1 && !banked) return LoadChoiceProblem::BankWithoutBanks;
  return LoadChoiceProblem::None;
}

StagedCopy CopyStagedRange(const LoadChoice& choice, const StagedFile& file, MemoryImage& image) {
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
  if (file.dataLength == 0) return copy;  // nothing staged: nothing to read

  // The source never goes past the staged data nor above the chip.
  const std::uint64_t lastSource = std::min<std::uint64_t>({choice.last, file.dataLength - 1u, lastAddress});
  if (choice.first > lastSource || target > lastAddress) return copy;
  const std::uint64_t count = std::min(lastSource - choice.first, lastAddress - target) + 1;
  std::copy_n(file.bytes->begin() + choice.first, count, image.Buffer.begin() + target);
  if (!choice.eraseFirst) {
    copy.first = std::uint32_t(target);
    copy.last = std::uint32_t(target + count - 1);
  }
  return copy;
}

}  // namespace yelk
