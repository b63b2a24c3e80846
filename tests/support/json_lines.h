// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON lines of a log or a spool, for the tests that read what a run
// recorded.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace yelk::test {

// One object per line (none for a file that is not there); a line that is
// not a JSON object is warned of and read as an empty one.
inline QList<QJsonObject> JsonLines(const QString& path) {
  QFile file(path);
  QList<QJsonObject> lines;
  if (!file.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) qWarning("not a JSON object: %s", line.constData());
    lines << document.object();
  }
  return lines;
}

}  // namespace yelk::test
