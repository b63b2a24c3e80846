// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/load_copy.h"

#include <algorithm>


namespace yelk {

// Gives the load dialog its starting values and checks a choice against the same limits, reporting
// only the first problem met.
LoadChoice DefaultLoadChoice(std::uint32_t dataLength) {
  LoadChoice choice;
  // 0x100 staged bytes give a last address of 0xFF.
  choice.last = LoadLimit(dataLength);
  return choice;
}

LoadChoiceProblem CheckLoadChoice(const LoadChoice& choice, int deviceIndex, std::uint32_t dataLength) {
  const bool staged = dataLength != 0;
  const bool banked = deviceIndex == BankedDeviceIndex;
  if (staged && choice.last > LoadLimit(dataLength)) return LoadChoiceProblem::StopAboveLimit;
  if (staged && choice.first > choice.last) return LoadChoiceProblem::StartAboveStop;
  // The banked limit does not depend on the staged length, so it is tested even with nothing
  // staged.
  if ((staged || banked) && choice.offset > OffsetLimit(deviceIndex, dataLength))
    return LoadChoiceProblem::OffsetAboveLimit;
  if (choice.bank1 && !banked) return LoadChoiceProblem::BankWithoutBanks;
  return LoadChoiceProblem::None;
}

}  // namespace yelk
