// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --auto on a console: the production core's shift of sockets that run on
// their own, each line prefixed with its port, on a terminal a line per
// socket with its state or its chip's progress, a line per chip as it ends,
// and the count of chips at the end. q and Enter, or the end of standard
// input, stops taking new chips; Ctrl-C, SIGTERM and SIGHUP stop the running
// ones too.
#include "production/production_run.h"
#include "production/run_options.h"

namespace yelk::cli {

// Runs the shift; returns its exit status: 0 when every chip succeeded, 1
// when any failed or a signal stopped the shift, 3 when a result could not
// be recorded. Throws what production::SocketShift throws, and what ended
// the numbers mid-shift, after the count.
int RunShift(const production::ProductionOptions& options, production::ChipJob job);

}  // namespace yelk::cli
