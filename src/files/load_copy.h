// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second stage of the open command: the range chosen in the load dialog
// goes from the staged file into the memory image.
#include <cstdint>

#include "files/stage_file.h"
#include "image/memory_image.h"

namespace yelk {

// What the load dialog (or the command line's options) chose.
struct LoadChoice {
  bool eraseFirst = true;  // erase 0..LastAddress first
  std::uint32_t first = 0;  // the staged range first..last
  std::uint32_t last = 0;
  std::uint32_t offset = 0;  // where in the image (or the bank) the range goes
  bool bank1 = false;  // only counts on the 128 KiB chip
};

inline constexpr std::uint32_t BankSize = 0x10000;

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

// What a copy did: the bytes it wrote, the erase included (none when first >
// last), and the address it brings into view: bank 1's first target address
// on the 128 KiB chip, address 0 for any other load.
struct StagedCopy {
  std::uint32_t first = 1;
  std::uint32_t last = 0;
  std::uint32_t shownAddress = 0;
};

// Copies staged byte `choice.first + k` to image address `target + k` while
// the source is within choice.last, the staged data and the chip, and the
// target within the chip. target = offset, plus one bank for bank 1 on the
// 128 KiB chip.
StagedCopy CopyStagedRange(const LoadChoice& choice, const StagedFile& file, MemoryImage& image);

}  // namespace yelk
