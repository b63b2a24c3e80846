// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second stage of the open command: the range chosen in the load dialog
// goes from the staged file into the memory image.
#include <cstdint>

#include "files/stage_file.h"
#include "image/staged_copy.h"

namespace yelk {

// The load dialog's limits, for `dataLength` staged bytes. Start and stop run
// to the last staged address. With nothing staged there is no such address:
// the limit is then 0, so the dialog shows 00000 and keeps OK disabled.
constexpr std::uint32_t LoadLimit(std::uint32_t dataLength) { return dataLength == 0 ? 0 : dataLength - 1; }
// The offset addresses a bank on the 128 KiB chip, else the staged range.
constexpr std::uint32_t OffsetLimit(int deviceIndex, std::uint32_t dataLength) {
  return deviceIndex == BankedDeviceIndex ? BankSize - 1 : LoadLimit(dataLength);
}

// The dialog's defaults: erase, the whole staged range, offset 0, bank 0.
LoadChoice DefaultLoadChoice(std::uint32_t dataLength);

enum class LoadChoiceProblem { None, StartAboveStop, StopAboveLimit, OffsetAboveLimit, BankWithoutBanks };
// The limits the dialog enforces on its fields. With nothing staged nothing
// is read, so no range is wrong; only the choices that concern the 128 KiB
// chip's banks are.
LoadChoiceProblem CheckLoadChoice(const LoadChoice& choice, int deviceIndex, std::uint32_t dataLength);

// The copy of a staged file's data.
inline StagedCopy CopyStagedRange(const LoadChoice& choice, const StagedFile& file, MemoryImage& image) {
  return CopyStagedRange(choice, file.Data(), image);
}

}  // namespace yelk
