// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a production port by the name the user gave it (COM1..COM4, any
// case, or a device path), for a chip's session and for a socket's probe.
#include <string>

#include "common/phrase.h"
#include "link/port_state_text.h"
#include "link/serial_comm.h"

namespace yelk::production {

// Points `port` at `name` and opens it. Empty when it opened; else why not:
// the window's reader gets the reason and what to do about it, scripts and
// the records the short kind and the system's words.
// `retry`: how the reader tries again (a socket's probe: by itself).
text::Message OpenProductionPort(SerialComm& port, const std::string& name, PortRetry retry = PortRetry::Start);

}  // namespace yelk::production
