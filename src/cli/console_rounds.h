// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chip commands' production run on a console: the production core's
// rounds with their output on stdout and stderr (progress lines, a table
// after each round), Ctrl-C, SIGTERM and SIGHUP stopping every chip, and with
// --repeat the prompt between rounds.
#include "production/production_run.h"
#include "production/run_options.h"

namespace yelk::cli {

// Runs the rounds; returns the exit status of them all: 0 when every chip
// succeeded, 1 when any failed or a signal stopped the run, 3 when a result
// could not be recorded. Throws what production::Rounds throws.
int RunProduction(const production::ProductionOptions& options, production::ChipJob job);

}  // namespace yelk::cli
