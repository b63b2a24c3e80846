// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is wrong with the user configuration, as data: the face that speaks
// for it (the command line's stderr, a window's message) words it.
#include <QString>

#include "files/regular_file_read.h"

namespace yelk {

struct UserConfigProblem {
  enum class Kind {
    NotRegular,  // `type`: a directory, FIFO, device or socket stands there; never opened
    Unreadable,  // `error`: no permission, a link that leads nowhere, a loop of links
    BadLine,     // `line` (1 on) is no setting, no section and no comment
    NotText,     // not UTF-8, or a NUL byte
    TooLarge,    // over the limit: no settings file is that long
    NotSaved,    // `error`: a save that did not reach the file (EINVAL: not a regular file)
    BadValue,    // `key`=`value` cannot be taken; `fallback` is used
    BadBinding,  // `key`=`value` names no device: that COM port opens nothing
  };
  Kind kind = Kind::Unreadable;
  QString path;
  FileType type = FileType::Regular;
  int error = 0;
  int line = 0;
  QString key, value, fallback;

  bool operator==(const UserConfigProblem&) const = default;
};

}  // namespace yelk
