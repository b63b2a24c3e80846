// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the open and save commands need of their file dialogs between runs:
// the filter, the chosen filter, the default extension, the initial
// directory and the last chosen file. The dialogs themselves are made on
// demand; this object carries their settings (and the name "Open" or "Save").
#include <QObject>
#include <QString>

namespace yelk {

class FileDialogState : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  QString Filter;           // "Name (*.ext)|*.EXT|..." pairs, as set at start-up
  int FilterIndex = 1;      // 1-based: the first filter is chosen
  QString DefaultExt;       // added to a name typed without one (save)
  QString InitialDir;       // empty: the dialog's own choice
  QString FileName;         // the file last chosen in the dialog; empty until then
};

}  // namespace yelk
