// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one redaction of database passwords: every --db target and every
// message about one passes through it before it is printed, whatever the
// spelling the user chose.
#include <QString>
#include <string>

namespace yelk::production {

// `text` without a password:
// - a URI's ":PASSWORD" before "@" is left out, in any scheme and its case,
//   with one slash or two or none after the colon ("postgresql:/u:PW@h");
// - a URI query's "password=" item is left out, its key in any case and
//   percent-encoded or not;
// - a key=value connection string's password=VALUE (any case, quoted or not)
//   becomes password=***;
// - `password` itself, and its percent-encoded form, wherever it stands
//   (the server's or libpq's words may quote it back), becomes ***.
std::string Redacted(const std::string& text, const QString& password = {});

// A URI with its passwords (the user part's and the query's) shown as ***,
// for a field that shows the target: the reader sees that one is given.
std::string Masked(const std::string& uri);
// A URI without its passwords, to be kept in a file: the password comes from
// ~/.pgpass, PGPASSWORD or the command line instead.
std::string WithoutPassword(const std::string& uri);

}  // namespace yelk::production
