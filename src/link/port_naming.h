// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which device a port number stands for on this platform. Port numbers 1 to 4
// are the COM1..COM4 of the settings file; 0 names no device.
#include <QString>

namespace yelk {

inline constexpr unsigned FirstPortNum = 1;
inline constexpr unsigned LastPortNum = 4;

// YELKISP_COMn when set and not empty, else /dev/ttyS(n-1); empty for any
// number outside 1..4.
QString DeviceForPort(unsigned portNum);

}  // namespace yelk
