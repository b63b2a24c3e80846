// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/load_copy.h"

#include <algorithm>

#include "image/hex_grid_layout.h"

namespace yelk {

LoadChoice DefaultLoadChoice(std::uint32_t DataLength) {
  LoadChoice choice;
  choice.StopValue = LoadLimit(DataLength);
  return choice;
}

LoadChoiceProblem CheckLoadChoice(const LoadChoice& choice, int DeviceIndex, std::uint32_t DataLength) {
  const bool staged = DataLength != 0;
  const bool banked = DeviceIndex == BankedDeviceIndex;
  if (staged && choice.StopValue > LoadLimit(DataLength)) return LoadChoiceProblem::StopAboveLimit;
  if (staged && choice.StartValue > choice.StopValue) return LoadChoiceProblem::StartAboveStop;
  if ((staged || banked) && choice.OffsetValue > OffsetLimit(DeviceIndex, DataLength))
    return LoadChoiceProblem::OffsetAboveLimit;
  if (choice.RadioBank1 && !banked) return LoadChoiceProblem::BankWithoutBanks;
  return LoadChoiceProblem::None;
}

int CopyStagedRange(const LoadChoice& choice, const StagingBuffer& FileBuffer, std::uint32_t DataLength,
                    MemoryImage& image) {
  const std::uint64_t lastAddress = std::min<std::uint32_t>(image.LastAddress, ImageSize - 1);
  if (choice.ClearBuff) std::fill_n(image.Buffer.begin(), lastAddress + 1, ErasedByte);

  // Bank 1 brings its first target row into view; any other load the first row.
  std::uint64_t target = choice.OffsetValue;
  int row = HexGridLayout::RowOf(0);
  if (image.DeviceIndex == BankedDeviceIndex && choice.RadioBank1) {
    target += BankSize;
    row = HexGridLayout::RowOf(std::uint32_t(target));
  }
  if (DataLength == 0) return row;  // nothing staged: nothing to read

  // The source never goes past the staged data nor above the chip.
  const std::uint64_t lastSource =
      std::min<std::uint64_t>({choice.StopValue, DataLength - 1u, lastAddress});
  if (choice.StartValue > lastSource || target > lastAddress) return row;
  const std::uint64_t count = std::min(lastSource - choice.StartValue, lastAddress - target) + 1;
  std::copy_n(FileBuffer.begin() + choice.StartValue, count, image.Buffer.begin() + target);
  return row;
}

}  // namespace yelk
