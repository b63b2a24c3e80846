// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/target_redaction.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace yelk::production {

namespace {

// Removes passwords by passing the text through a chain of filters, each of which returns it
// unchanged when its own form is absent. The first two take the whole text as one URI, the next
// two search anywhere inside it, and the last replaces the known password literally. That one
// comes last because a short password, replaced sooner, could destroy the "@" or "password=" the
// others look for.
constexpr const char* Hidden = "***";

const QRegularExpression& UriStart() {
  static const QRegularExpression start("^[A-Za-z][A-Za-z0-9+.-]*:/*");
  return start;
}

// The whole text as a URI: its user part ends at the last "@" before the
// query, so that a password holding "/" or "@" goes as a whole. With `mark`,
// the password is replaced by it instead of left out.
QString WithoutUserPassword(QString text, const QString& mark = {}) {
  const auto start = UriStart().match(text);
  if (!start.hasMatch()) return text;
  const qsizetype authority = start.capturedEnd();
  const qsizetype queryAt = text.indexOf('?', authority);
  const qsizetype at = text.lastIndexOf('@', queryAt < 0 ? -1 : queryAt - 1);
  if (at < authority) return text;
  const qsizetype colon = text.indexOf(':', authority);
  if (colon >= 0 && colon < at) text.replace(colon, at - colon, mark.isEmpty() ? QString() : ':' + mark);
  return text;
}

QString WithoutQueryPassword(const QString& text, const QString& mark = {}) {
  if (!UriStart().match(text).hasMatch()) return text;
  const qsizetype queryAt = text.indexOf('?');
  if (queryAt < 0) return text;
  QStringList kept;
  for (const QString& item : text.mid(queryAt + 1).split('&')) {
    const QString key = QUrl::fromPercentEncoding(item.section('=', 0, 0).toUtf8()).trimmed();
    if (key.compare("password", Qt::CaseInsensitive) != 0)
      kept << item;
    else if (!mark.isEmpty())
      kept << item.section('=', 0, 0) + '=' + mark;
  }
  return text.left(queryAt) + (kept.isEmpty() ? "" : "?" + kept.join('&'));
}

// A URI inside a longer text (a message): its user part holds no blank.
QString WithoutEmbeddedUserPasswords(QString text) {
  static const QRegularExpression embedded("\\b([A-Za-z][A-Za-z0-9+.-]*:/*[^\\s/?#@:]*):[^\\s@]*@");
  return text.replace(embedded, "\\1@");
}

QString WithoutConninfoPasswords(QString text) {
  // A quoted value may hold blanks and escaped quotes: "password='a b' user=u" becomes
  // "password=*** user=u". Its closing quote is optional, so a value cut off in mid-message is
  // still covered.
  static const QRegularExpression conninfo("(^|[\\s'\"(,;])(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|[^\\s,;)]*)",
                                           QRegularExpression::CaseInsensitiveOption);
  return text.replace(conninfo, QString("\\1\\2") + Hidden);
}

QString WithoutLiteral(QString text, const QString& password) {
  // An empty search text would match at every position and scatter marks through the message.
  if (password.isEmpty()) return text;
  text.replace(password, Hidden);
  const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(password));
  // Hex digits may be written either way, so "a/b" is found as "a%2Fb" and as "a%2fb".
  if (encoded != password) text.replace(encoded, Hidden, Qt::CaseInsensitive);
  return text;
}

}  // namespace

std::string Redacted(const std::string& text, const QString& password) {
  QString redacted = WithoutQueryPassword(WithoutUserPassword(QString::fromStdString(text)));
  redacted = WithoutConninfoPasswords(WithoutEmbeddedUserPasswords(redacted));
  return WithoutLiteral(redacted, password).toStdString();
}

std::string Masked(const std::string& uri) {
  const QString text = QString::fromStdString(uri);
  return WithoutQueryPassword(WithoutUserPassword(text, Hidden), Hidden).toStdString();
}

std::string WithoutPassword(const std::string& uri) {
  return WithoutQueryPassword(WithoutUserPassword(QString::fromStdString(uri))).toStdString();
}

}  // namespace yelk::production
