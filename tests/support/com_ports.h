// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// COM1..COM4 as a test sets them: YELKISP_COMn names the device. No test may
// reach a real serial device, so the ports a test does not point at a
// pseudo-terminal name a path that does not exist.
#include <QByteArray>
#include <QString>

#include "link/port_naming.h"

namespace yelk::test {

inline constexpr const char* NowhereDevice = "/nonexistent/tty";

// COM n names `device`.
inline void PointPort(unsigned n, const QByteArray& device) {
  qputenv(qPrintable(QStringLiteral("YELKISP_COM%1").arg(n)), device);
}

// COM `from`..COM4 name NowhereDevice.
inline void PortsToNowhere(unsigned from = FirstPortNum) {
  for (unsigned n = from; n <= LastPortNum; ++n) PointPort(n, NowhereDevice);
}

}  // namespace yelk::test
