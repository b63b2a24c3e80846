// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long the program takes from main() to its main window's first showing
// and first painting: measured on every run at the cost of a clock read,
// printed only when the start-up benchmark (bench/startup) asks for it with
// the environment variable YELKISP_STARTUP_TIME.

namespace yelk {

enum class StartupStage { Show, Paint };

// Called first thing in main().
void StartStartupClock();
// Called when the main window reaches `stage`; prints once per stage, to
// stderr, the milliseconds since StartStartupClock and the wall-clock time in
// nanoseconds, so that the benchmark can add the time before main().
void ReportStartupStage(StartupStage stage);

}  // namespace yelk
