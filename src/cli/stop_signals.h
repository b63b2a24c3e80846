// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stop-signal helper lives with the serial link, shared with the
// simulated chip; the production run's files still include it by this name.
#include "link/stop_signals.h"
