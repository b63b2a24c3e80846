// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a database did not take while it was away, one JSON object a line,
// in $XDG_STATE_HOME/yelkisp/ (default ~/.local/state/yelkisp/), one file per
// database: named after what identifies the database, not the spelling of
// its target, so that any spelling that reaches it delivers them. The next
// run that reaches the database delivers them first, row by row; the rows'
// ids make a delivery that is cut short and done again store each row once.
// A row the database refuses, and a line that is torn or no result at all,
// is set aside in a rejected file beside the spool (rejected-HASH.jsonl),
// never left to block the good rows, never deleted unread. A refused row
// carries the database's reason there; it is tried again at every delivery,
// because most refusals pass (rights given back, a constraint dropped).
#include <QJsonObject>
#include <cstddef>
#include <functional>
#include <string>

#include "production/database/database_target.h"

namespace yelk::production {

// The spool of the database that `identity` names (DatabaseThread::Identity).
std::string SpoolPath(const std::string& identity);
// Where earlier versions spooled: named after the target as it was typed.
std::string SpoolPathOfTarget(const DatabaseTarget& target);
// The rejected file beside a spool.
std::string RejectedPath(const std::string& spoolPath);

// The field of a set-aside row that holds why the database refused it.
inline constexpr const char* RejectReasonField = "reason";
// A refused row as the rejected file keeps it: the row and the reason.
std::string RejectedLine(QJsonObject row, const std::string& reason);

// How one row fared.
struct RowDelivery {
  enum Kind { Stored, Refused, Lost } kind = Stored;
  std::string reason;  // for Refused and Lost
};

struct SpoolDelivery {
  std::size_t delivered = 0;
  std::size_t rejected = 0;   // lines set aside in (or, tried again, left in) the rejected file
  std::string rejectReason;   // the first of them: "line 3: not JSON"
  bool lost = false;  // the database went away, or a line could not be set aside: the rest stays
  std::string lostReason;
};

// Delivers the spool at `path` (nothing when there is none) under its lock:
// `deliver` gets each row in turn. Rows delivered and lines set aside leave
// the spool; after a Lost the rest stays in it. Throws FileError when the
// spool cannot be read or written back.
SpoolDelivery DeliverSpool(const std::string& path, const std::function<RowDelivery(const QJsonObject&)>& deliver);

// Tries the rows of the rejected file at `path` again (nothing when there is
// none) under its lock: a row stored leaves the file, one refused again stays
// with its newest reason, a line that is no row stays as it is; after a Lost
// the rest stays. The file is replaced whole (written beside it, then renamed
// over it), or removed once nothing is left: whoever appends to it follows
// the path (LineTarget::PathNamed). Throws FileError when it cannot be read or
// replaced.
SpoolDelivery RetryRejected(const std::string& path, const std::function<RowDelivery(const QJsonObject&)>& deliver);

}  // namespace yelk::production
