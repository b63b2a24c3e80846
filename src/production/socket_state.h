// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A socket that runs on its own, as the operator sees it.

namespace yelk::production {

enum class SocketState {
  WaitingForChip,      // empty: the next chip put in starts
  Running,             // a chip's steps (their messages and progress through ChipView)
  TakeOut,             // its chip has ended: waiting for it to be taken out
  WaitingForDatabase,  // a chip is in, its number not yet had
  NoPort,              // the port cannot be opened: tried again and again
  Closed,              // the shift takes no more chips
};

}  // namespace yelk::production
