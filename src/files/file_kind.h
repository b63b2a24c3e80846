// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kind of a file from its name, where no dialog filter or option says it.
#include <string>

#include "files/file_status.h"

namespace yelk {

// A name ending in ".bin", in any case, is binary; every other is Intel HEX.
FileKind FileKindOfPath(const std::string& path);

}  // namespace yelk
