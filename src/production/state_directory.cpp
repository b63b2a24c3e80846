// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/state_directory.h"

#include <QDir>
#include <QString>
#include <cstdlib>

namespace yelk::production {

namespace {

// Builds file paths under a per-user state directory, which the environment picks afresh on each
// call; the path is handed back whether or not mkpath succeeded.
std::string StateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // An unset, empty or relative value falls through to HOME.
  if (state && state[0] == '/') return std::string(state) + "/yelkisp";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/state/yelkisp";
}

}  // namespace

std::string InStateDirectory(const std::string& name) {
  const std::string directory = StateDirectory();
  QDir().mkpath(QString::fromStdString(directory));
  return directory + "/" + name;
}

}  // namespace yelk::production
