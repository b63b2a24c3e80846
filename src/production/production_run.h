// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chip command on every --port at once: one event loop, one ChipSession
// per port, all started together; the log written as each chip ends, a
// summary after each round, and with --repeat round after round.
#include <optional>
#include <string>
#include <vector>

#include "production/chip_steps.h"
#include "cli/production_options.h"
#include "image/memory_image.h"

namespace yelk::cli {

struct ChipJob {
  const MemoryImage& image;         // each chip gets its own copy
  std::optional<std::string> file;  // the file loaded into it, for the log
  std::vector<ChipStep> steps;
};

// Checks the serial numbers, opens the log and runs the rounds; returns the
// exit status of them all: 0 when every chip succeeded, 1 when any failed
// or a signal stopped the run, 3 when the log could not be written.
int RunProduction(const ProductionOptions& options, const ChipJob& job);

}  // namespace yelk::cli
