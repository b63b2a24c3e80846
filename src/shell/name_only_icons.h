// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Icons and type names for the file dialogs taken from a file's name and kind
// alone. Qt's own provider guesses a file's type by reading its first bytes,
// and a read of some files (/proc/kmsg, a FIFO, a device) never returns: the
// dialog, and the window with it, would hang in such a directory. Nothing
// here opens a file. Called from the file system model's gatherer thread too,
// so the icons are made beforehand, on the GUI thread.
#include <QAbstractFileIconProvider>
#include <QIcon>

namespace yelk {

class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  // Needs the application object: the icons come from its style.
  NameOnlyIconProvider();

  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  // "Folder", "File", "HEX File" and the like, in Qt's own (translated) words.
  QString type(const QFileInfo& info) const override;

 private:
  QIcon m_folder;
  QIcon m_file;
  QIcon m_drive;
};

}  // namespace yelk
