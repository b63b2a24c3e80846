// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a line for the operator is about, so that a face tells a wait from
// the other lines by its kind, never by its words.

namespace yelk::production {

enum class NoticeKind {
  Waiting,  // what the round waits for (the database, another process's lock): over once a chip starts
  Note,     // anything else: rows delivered from the spool or set aside, a new serial file
};

}  // namespace yelk::production
