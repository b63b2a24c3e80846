// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's bindings of COM1..COM4 to devices, chosen in the port dialog and
// kept in the user's configuration file (group "ports", keys COM1..COM4), so
// that COM1 means the same adapter to the window and the command line on
// this machine.
#include <QString>
#include <optional>

namespace yelk {

// The device COM `portNum` is bound to; empty when it is not bound; none
// when the configuration cannot be read, so that nobody knows.
std::optional<QString> ReadBinding(unsigned portNum);
// The same, empty when not known either.
QString BoundDevice(unsigned portNum);
// Binds COM `portNum` to `device`; an empty device removes the binding.
// False (and said) when the binding could not be kept.
bool BindPort(unsigned portNum, const QString& device);

}  // namespace yelk
