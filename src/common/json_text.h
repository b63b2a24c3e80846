// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JSON string literals for the log the command-line tool writes: file names
// and messages may hold quotes, backslashes, control characters and any
// bytes a file name may carry.
#include <string>
#include <string_view>

namespace yelk {

// `text` as a JSON string, quotes included. Quotes, backslashes and control
// characters are escaped; valid UTF-8 is kept as it is; every byte that is
// not part of valid UTF-8 becomes \ufffd, so the line stays valid JSON.
std::string JsonString(std::string_view text);

}  // namespace yelk
