// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's settings file as the tests write it and expect it back:
// the header line, then a line each for the port number, the chip and the
// directory last opened from, each line ended by CR LF.
#include <QByteArray>

namespace yelk::test {

inline const QByteArray SettingsHeaderLine = QByteArrayLiteral("DORWANE ISP Configuration File\r\n");

// A settings file of a port number (0: none) and a chip, with no directory line.
inline QByteArray SettingsFile(int port, int chip) {
  return SettingsHeaderLine + QByteArray::number(port) + "\r\n" + QByteArray::number(chip) + "\r\n";
}

}  // namespace yelk::test
