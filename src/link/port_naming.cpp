// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_naming.h"

#include "link/port_binding.h"

namespace yelk {

// Finds a COM port's device by asking one source after another, ResolvePort stopping at the first
// that answers. SourceOfPort and DeviceForPort each resolve anew.
QString PortVariable(unsigned portNum) { return QStringLiteral("YELKISP_COM%1").arg(portNum); }

// Needs a number of at least 1, since the unsigned subtraction would wrap at 0; ResolvePort checks
// the range first.
QString DefaultDevice(unsigned portNum) { return QStringLiteral("/dev/ttyS%1").arg(portNum - 1); }

PortDevice ResolvePort(unsigned portNum) {
  if (!IsComPort(portNum)) return {PortSource::Default, {}};
  const QString variable = qEnvironmentVariable(qPrintable(PortVariable(portNum)));
  if (!variable.isEmpty()) return {PortSource::Environment, variable};
  const std::optional<QString> bound = ReadBinding(portNum);
  if (!bound) return {PortSource::Unknown, {}};
  if (!bound->isEmpty()) return {PortSource::Binding, *bound};
  return {PortSource::Default, DefaultDevice(portNum)};
}

PortSource SourceOfPort(unsigned portNum) { return ResolvePort(portNum).source; }

QString DeviceForPort(unsigned portNum) { return ResolvePort(portNum).device; }

}  // namespace yelk
