// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/run_options.h"

#include "common/texts.h"
#include "production/production_errors.h"
#include "production/serial_file.h"

namespace yelk::production {

std::optional<SerialPlan> PlanSerials(const ProductionOptions& options, const MemoryImage& image,
                                      std::function<void(const std::string&)> notice,
                                      std::function<bool()> stopAsked) {
  if (!options.serialField) return std::nullopt;
  if (!SerialFieldFits(*options.serialField, image.LastAddress)) ThrowUsage(text::CliSerialPastChip, "");
  SerialPlan plan{*options.serialField, nullptr};
  if (options.serialFile) {
    FirstFileNumber(*options.serialFile, options.serialStart, plan.field, options.ports.size());
    plan.source = std::make_unique<SerialFile>(*options.serialFile, options.serialStart, std::move(notice),
                                               std::move(stopAsked));
  } else if (!(options.db && options.handsOutNumbers)) {
    CheckRoundNumbers(plan.field, options.serialStart, options.ports.size());
    plan.source = std::make_unique<CountingSerials>(options.serialStart);
  }
  return plan;
}

}  // namespace yelk::production
