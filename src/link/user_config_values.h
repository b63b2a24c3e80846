// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values of the user configuration read as what they must be. A key that is
// not there gives the default quietly; a value that cannot be taken (chip=99,
// serialStart=-5, erase=maybe) gives the default too, and is said once.
// Keys are of the settings' current group.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace yelk {

// true/false (as QSettings writes them), or 1/0.
bool ConfigFlag(QSettings& settings, const QString& key, bool fallback);
// A decimal number from `lowest` to `highest`.
int ConfigNumber(QSettings& settings, const QString& key, int fallback, int lowest, int highest);
// A count: decimal digits only, at most 19 of them.
std::uint64_t ConfigCount(QSettings& settings, const QString& key, std::uint64_t fallback);
// One of `choices`, as it is spelt there.
QString ConfigChoice(QSettings& settings, const QString& key, const QString& fallback, const QStringList& choices);

}  // namespace yelk
