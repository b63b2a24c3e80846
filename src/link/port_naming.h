// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which device a port number stands for on this platform. Port numbers 1 to 4
// are the COM1..COM4 of the settings file; 0 names no device. The window and
// the command line ask here, so COM1 means one device to both.
#include <QString>

namespace yelk {

inline constexpr unsigned FirstPortNum = 1;
inline constexpr unsigned LastPortNum = 4;
inline constexpr unsigned PortCount = LastPortNum - FirstPortNum + 1;

// True for the numbers of COM1..COM4; 0 and any other number name no port.
constexpr bool IsComPort(unsigned portNum) { return portNum >= FirstPortNum && portNum <= LastPortNum; }

// Where a COM port's device comes from, strongest first.
enum class PortSource {
  Environment,  // YELKISP_COMn, set for this run
  Binding,      // the user's binding (port_binding.h)
  Default,      // /dev/ttyS(n-1)
  Unknown,      // the user's configuration cannot be read: the binding, if any, is not known
};

// YELKISP_COMn when set and not empty, else the user's binding, else
// /dev/ttyS(n-1); empty for any number outside 1..4, and when the binding
// is not known: a COM port never falls back to /dev/ttyS(n-1) because its
// binding could not be read.
QString DeviceForPort(unsigned portNum);
PortSource SourceOfPort(unsigned portNum);
// Both at once, from one reading of the configuration.
struct PortDevice {
  PortSource source;
  QString device;
};
PortDevice ResolvePort(unsigned portNum);
// The name of COM n's environment variable, "YELKISP_COMn".
QString PortVariable(unsigned portNum);
// /dev/ttyS(n-1).
QString DefaultDevice(unsigned portNum);

}  // namespace yelk
