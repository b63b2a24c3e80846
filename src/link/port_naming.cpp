// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_naming.h"

#include "link/port_binding.h"

namespace yelk {

QString PortVariable(unsigned portNum) { return QStringLiteral("YELKISP_COM%1").arg(portNum); }

QString DefaultDevice(unsigned portNum) { return QStringLiteral("/dev/ttyS%1").arg(portNum - 1); }

PortSource SourceOfPort(unsigned portNum) {
  if (!qEnvironmentVariable(qPrintable(PortVariable(portNum))).isEmpty()) return PortSource::Environment;
  if (!BoundDevice(portNum).isEmpty()) return PortSource::Binding;
  return PortSource::Default;
}

QString DeviceForPort(unsigned portNum) {
  if (!IsComPort(portNum)) return {};
  switch (SourceOfPort(portNum)) {
    case PortSource::Environment: return qEnvironmentVariable(qPrintable(PortVariable(portNum)));
    case PortSource::Binding: return BoundDevice(portNum);
    case PortSource::Default: break;
  }
  return DefaultDevice(portNum);
}

}  // namespace yelk
