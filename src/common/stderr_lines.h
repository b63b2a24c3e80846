// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines on stderr written whole, whichever thread writes them: --trace has
// the chips' frames from the event loop and the database's lines from its
// own thread at once. Each line goes out in one write, under one lock for
// the whole process, so that no line lands inside another.
#include <mutex>
#include <string_view>

namespace yelk {

// `line` and a line end, in one write, under the lock.
void WriteStderrLine(std::string_view line);
// Held by whoever writes stderr in pieces (a progress block drawn again
// below a message), so that no line comes between them. It may be taken
// again by the thread that holds it.
std::unique_lock<std::recursive_mutex> LockStderr();

}  // namespace yelk
