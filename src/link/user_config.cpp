// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/user_config.h"

#include <QStandardPaths>

namespace yelk {

// Joins the fixed file name to Qt's generic configuration directory, and opens a new QSettings on
// that path for every call.
QString UserConfigPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/yelkisp/yelkisp.conf";
}

std::unique_ptr<QSettings> OpenUserConfig() {
  return std::make_unique<QSettings>(UserConfigPath(), QSettings::IniFormat);
}

}  // namespace yelk
