// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_target.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "production/production_errors.h"
#include "common/texts.h"
#include "production/database/target_redaction.h"

namespace yelk::production {

namespace {

constexpr const char* DefaultConnectTimeout = "10";  // seconds: an unreachable server ends the run, never hangs it

// libpq's quoting of a value in "key='value'": backslash and quote escaped.
QString Quoted(QString value) {
  value.replace('\\', "\\\\").replace('\'', "\\'");
  return "'" + value + "'";
}

DatabaseTarget PostgresTarget(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid()) ThrowUsage(text::DbBadTarget, Redacted(text));
  DatabaseTarget target;
  target.postgres = true;
  target.host = url.host(QUrl::FullyDecoded);
  target.port = url.port(-1);
  target.database = url.path(QUrl::FullyDecoded).mid(1);
  target.user = url.userName(QUrl::FullyDecoded);
  target.password = url.password(QUrl::FullyDecoded);
  QUrlQuery shownQuery;
  bool timeoutGiven = false;
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    if (key.compare("password", Qt::CaseInsensitive) == 0) {
      target.password = value;
      continue;
    }
    timeoutGiven = timeoutGiven || key == "connect_timeout";
    target.connectOptions += key + "=" + Quoted(value) + " ";
    shownQuery.addQueryItem(key, value);
  }
  if (!timeoutGiven) target.connectOptions += QString("connect_timeout=") + DefaultConnectTimeout;
  QUrl shown = url;
  shown.setPassword({});
  shown.setQuery(shownQuery);
  target.key = shown.toString().toStdString();
  target.shown = Redacted(text, target.password);
  return target;
}

// libpq's other spelling, key=value pairs: the path of no SQLite file.
bool LooksLikeConninfo(const QString& text) {
  static const QRegularExpression pair("^\\s*[A-Za-z_]+\\s*=");
  return pair.match(text).hasMatch();
}

}  // namespace

// The scheme in any case. A PostgreSQL scheme without "//", another scheme
// with it, or key=value pairs are refused, never taken for a file's path.
DatabaseTarget ParseDatabaseTarget(const std::string& text) {
  static const QRegularExpression uri("^([A-Za-z][A-Za-z0-9+.-]*):(//)?");
  const QString typed = QString::fromStdString(text);
  const auto scheme = uri.match(typed);
  const QString name = scheme.captured(1).toLower();
  const bool postgres = name == "postgresql" || name == "postgres";
  const bool slashes = !scheme.captured(2).isEmpty();
  if (postgres && slashes) return PostgresTarget(text);
  if (postgres || slashes || LooksLikeConninfo(typed)) ThrowUsage(text::DbBadTarget, Redacted(text));
  DatabaseTarget target;
  target.database = typed;
  target.shown = Redacted(text);
  target.key = QFileInfo(target.database).absoluteFilePath().toStdString();
  return target;
}

}  // namespace yelk::production
