// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second stage of the open command: the range chosen in the load dialog
// goes from FileBuffer into the memory image.
#include <cstdint>

#include "files/staging_buffer.h"
#include "image/memory_image.h"

namespace yelk {

// What the load dialog hands over after OK.
struct LoadChoice {
  bool ClearBuff = true;  // erase 0..LastAddress first
  std::uint32_t StartValue = 0;
  std::uint32_t StopValue = 0;
  std::uint32_t OffsetValue = 0;
  bool RadioBank1 = false;  // only counts on the 128 KiB chip
};

inline constexpr std::uint32_t BankSize = 0x10000;

// The load dialog's limits, for DataLength staged bytes. Start and stop run
// to the last staged address. With nothing staged there is no such address:
// the limit is then 0, so the dialog shows 00000 and keeps OK disabled.
constexpr std::uint32_t LoadLimit(std::uint32_t DataLength) { return DataLength == 0 ? 0 : DataLength - 1; }
// The offset addresses a bank on the 128 KiB chip, else the staged range.
constexpr std::uint32_t OffsetLimit(int DeviceIndex, std::uint32_t DataLength) {
  return DeviceIndex == BankedDeviceIndex ? BankSize - 1 : LoadLimit(DataLength);
}

// The dialog's defaults: erase, the whole staged range, offset 0, bank 0.
LoadChoice DefaultLoadChoice(std::uint32_t DataLength);

enum class LoadChoiceProblem { None, StartAboveStop, StopAboveLimit, OffsetAboveLimit, BankWithoutBanks };
// The limits the dialog enforces on its fields. With nothing staged nothing
// is read, so no range is wrong; only the choices that concern the 128 KiB
// chip's banks are.
LoadChoiceProblem CheckLoadChoice(const LoadChoice& choice, int DeviceIndex, std::uint32_t DataLength);

// Copies FileBuffer[StartValue + k] to Buffer[target + k] while the source is
// within StopValue, the staged data and the chip, and the target within the
// chip. target = OffsetValue, plus one bank for bank 1 on the 128 KiB chip.
// Returns the grid row to make current (1 = addresses 0..0xF).
int CopyStagedRange(const LoadChoice& choice, const StagingBuffer& FileBuffer, std::uint32_t DataLength,
                    MemoryImage& image);

}  // namespace yelk
