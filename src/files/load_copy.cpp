#include "files/load_copy.h"

#include <algorithm>

namespace yelk {

LoadChoice DefaultLoadChoice(std::uint32_t DataLength) {
  LoadChoice choice;
  choice.StopValue = LoadLimit(DataLength);
  return choice;
}

LoadChoiceProblem CheckLoadChoice(const LoadChoice& choice, int DeviceIndex, std::uint32_t DataLength) {
  if (choice.StopValue > LoadLimit(DataLength)) return LoadChoiceProblem::StopAboveLimit;
  if (choice.StartValue > choice.StopValue) return LoadChoiceProblem::StartAboveStop;
  if (choice.OffsetValue > OffsetLimit(DeviceIndex, DataLength)) return LoadChoiceProblem::OffsetAboveLimit;
  if (choice.RadioBank1 && DeviceIndex != BankedDeviceIndex) return LoadChoiceProblem::BankWithoutBanks;
  return LoadChoiceProblem::None;
}

int CopyStagedRange(const LoadChoice& choice, const StagingBuffer& FileBuffer, std::uint32_t DataLength,
                    MemoryImage& image) {
  const std::uint64_t lastAddress = std::min<std::uint32_t>(image.LastAddress, ImageSize - 1);
  if (choice.ClearBuff) std::fill_n(image.Buffer.begin(), lastAddress + 1, ErasedByte);

  std::uint64_t target = choice.OffsetValue;
  int row = 1;
  if (image.DeviceIndex == BankedDeviceIndex && choice.RadioBank1) {
    target += BankSize;
    row = static_cast<int>(target >> 4) + 1;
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
