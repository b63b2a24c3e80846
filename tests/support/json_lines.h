// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The objects of a JSON-lines text, a log or a spool as the production faces
// write them: one a line, empty lines passed over. A line that is no JSON
// object is warned of and stands as an empty object, which no comparison of
// a test takes for a result.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace yelk::test {

inline QList<QJsonObject> JsonLines(const QByteArray& content) {
  QList<QJsonObject> lines;
  for (const QByteArray& line : content.split('\n')) {
    if (line.isEmpty()) continue;
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) qWarning("not a JSON object: %s", line.constData());
    lines << document.object();
  }
  return lines;
}

// The file's lines; none when it cannot be read.
inline QList<QJsonObject> JsonLines(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? JsonLines(file.readAll()) : QList<QJsonObject>();
}

}  // namespace yelk::test
