// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a normal end of the event loop, so
// that the report, the flash dump and the link removal happen on every stop.
namespace yelk::sim {

// Call once, after the QCoreApplication exists.
void QuitOnStopSignals();

}  // namespace yelk::sim
