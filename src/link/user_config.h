// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's own settings, kept beside YelkISP.cfg (which stays as it is, in
// the working directory): one INI file in the user's configuration directory,
// $XDG_CONFIG_HOME/yelkisp/yelkisp.conf (~/.config/yelkisp/yelkisp.conf),
// shared by the window and the command line. Each area keeps its keys in a
// group of its own.
#include <QSettings>
#include <QString>
#include <memory>

namespace yelk {

// The file's path; its directory need not exist yet.
QString UserConfigPath();

// The file opened for reading and writing; QSettings writes it back when the
// object goes away.
std::unique_ptr<QSettings> OpenUserConfig();

}  // namespace yelk
