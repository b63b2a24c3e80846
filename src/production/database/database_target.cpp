// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/database_target.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include "production/production_errors.h"
#include "common/texts.h"

namespace yelk::cli {

namespace {

constexpr const char* DefaultConnectTimeout = "10";  // seconds: an unreachable server ends the run, never hangs it

// libpq's quoting of a value in "key='value'": backslash and quote escaped.
QString Quoted(QString value) {
  value.replace('\\', "\\\\").replace('\'', "\\'");
  return "'" + value + "'";
}

DatabaseTarget PostgresTarget(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid()) ThrowUsage(text::CliBadDbTarget, "");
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
    if (key == "password") {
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
  target.shown = shown.toString().toStdString();
  target.key = target.shown;
  return target;
}

}  // namespace

DatabaseTarget ParseDatabaseTarget(const std::string& text) {
  if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0) return PostgresTarget(text);
  DatabaseTarget target;
  target.database = QString::fromStdString(text);
  target.shown = text;
  target.key = QFileInfo(target.database).absoluteFilePath().toStdString();
  return target;
}

}  // namespace yelk::cli
