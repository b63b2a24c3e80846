// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/name_only_icons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStyle>

namespace yelk {

namespace {

// Qt's catalogue already holds these words: under its provider's context in
// newer catalogues, under the file dialog's in older ones (Debian 12's).
QString QtWord(const char* text) {
  const QString word = QCoreApplication::translate("QAbstractFileIconProvider", text);
  return word != QLatin1String(text) ? word : QCoreApplication::translate("QFileDialog", text);
}

}  // namespace

NameOnlyIconProvider::NameOnlyIconProvider()
    : m_folder(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      m_file(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
      m_drive(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)) {}

QIcon NameOnlyIconProvider::icon(IconType type) const {
  switch (type) {
    case Computer:
    case Drive:
    case Network: return m_drive;
    case Folder:
    case Trashcan: return m_folder;
    case Desktop:
    case File: break;
  }
  return m_file;
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return m_drive;
  return info.isDir() ? m_folder : m_file;
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isRoot()) return QtWord("Drive");
  if (info.isDir()) return QtWord("Folder");
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QtWord("File") : QtWord("%1 File").arg(suffix);
}

}  // namespace yelk
