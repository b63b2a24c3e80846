// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's command line.
#include <QString>
#include <QStringList>

#include "chip_simulator.h"
#include "pty_link.h"

namespace yelk::sim {

struct SimSettings {
  int chipIndex = 1;
  std::uint32_t lastAddress = 0;
  bool shortReplies = false;
  Faults faults;
  PtyLink::Timing timing;
  QString linkPath;
  QString fillFile;
  QString reportFile;
  QString dumpFile;
  bool socket = false;  // chips taken out and put in by commands on stdin
  bool startEmpty = false;
  QString chipDumps;    // a directory: each chip's flash as it leaves
  QString frameLog;
};

// Parses the arguments (program name first). On a usage error returns false
// with a message; --help and --version print and exit inside.
bool ParseSimSettings(const QStringList& arguments, SimSettings& settings, QString& error);

}  // namespace yelk::sim
