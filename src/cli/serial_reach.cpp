// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/serial_reach.h"

#include "common/number_text.h"
#include "common/texts.h"
#include "link/frame.h"
#include "link/run_extent.h"
#include "cli/core_names.h"

namespace yelk::cli {

// Compares the end of the serial number's block with the end of the image's data, and returns a
// note only when the number makes the run longer.
std::optional<std::string> SerialReachNote(const SerialField& field, const MemoryImage& image) {
  if (!SerialFieldFits(field, image.LastAddress)) return std::nullopt;
  const std::uint32_t dataEnd = LastDataBlockEnd(image);
  // Rounds up to the block's last byte, which needs a power-of-two BlockSize: with 128, 07FF3
  // becomes 07FFF.
  const std::uint32_t runEnd = (field.address + field.width - 1) | (BlockSize - 1);
  if (runEnd <= dataEnd) return std::nullopt;
  return std::string(text::CliSerialAt) + Hex5(field.address) + text::CliSerialRunGoesTo + Hex5(runEnd) + ", " +
         std::to_string((runEnd + 1) / BlockSize) + text::CliSerialBlocksDataEnds + Hex5(dataEnd);
}

}  // namespace yelk::cli
