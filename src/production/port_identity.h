// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ports told apart by the device they open, not by their names: a link in
// /dev/serial/by-id, the tty it points to and a COM port bound to it are one
// chip. A round that opened one device twice would talk to one chip as two.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace yelk::production {

// A port as both faces take it: a value that names an existing file is that
// file by its whole path, "A" as well as "./A" and "chips/c1", before
// COM1..COM4 and a device's bare name under /dev are considered.
std::string PortPath(const std::string& port);

// 1..4 for "COM1".."COM4" (or "com1".."com4"); none for any other name,
// which is a device path.
std::optional<unsigned> ComPortNumber(const std::string& port);
// The device a port name opens: COM1..COM4 as the user's bindings map them,
// any other name as it is.
std::string DevicePathOf(const std::string& port);

// True when both names open one device: the device number of a character
// device, else the file itself, decides. A name that cannot be looked at is
// only the same as itself.
bool SameDevice(const std::string& a, const std::string& b);

// The first two ports of the list that open one device (the same name
// twice included), in list order; none when every port is a device of its own.
std::optional<std::pair<std::string, std::string>> FirstSharedDevice(const std::vector<std::string>& ports);
// Throws UsageError naming them ("A" or "A = B") when two ports share one.
void RefuseSharedDevice(const std::vector<std::string>& ports);

}  // namespace yelk::production
