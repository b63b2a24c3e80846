// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test's own files, written and read whole.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace yelk::test {

// Writes `bytes` as the whole file; false when it cannot.
inline bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file's bytes, or "(absent)" when it cannot be read: no file a test
// expects holds that.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

}  // namespace yelk::test
