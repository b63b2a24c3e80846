// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_naming.h"

#include <QByteArray>

namespace yelk {

QString DeviceForPort(unsigned portNum) {
  if (portNum < FirstPortNum || portNum > LastPortNum) return {};
  const QByteArray variable = "YELKISP_COM" + QByteArray::number(portNum);
  const QString fromEnvironment = qEnvironmentVariable(variable.constData());
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QStringLiteral("/dev/ttyS%1").arg(portNum - 1);
}

}  // namespace yelk
