// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What can be told about a serial device without opening it: whether it is
// there, whether we may open it, whether another program holds it, and its
// stable names. The command line's `ports` and the window's port dialog both
// show it.
#include <QString>
#include <QStringList>

namespace yelk {

struct DeviceAccess {
  bool exists = false;
  bool readWrite = false;  // our rights on the device file
  qint64 lockHolder = 0;   // the live process named by a lock file, or 0
};

DeviceAccess SurveyDevice(const QString& path);
// The stable names (in StableNameDirectory()) that lead to `path`.
QStringList StableNames(const QString& path);
// True when the user is in the dialout group (or no such group exists).
bool InDialoutGroup();

// "ok", "absent", "no permission (...)", "in use by process N".
QString AccessText(const DeviceAccess& access);

}  // namespace yelk
