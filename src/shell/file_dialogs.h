// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open and save file dialogs. The commands ask a FileDialogRunner, so
// that tests run the commands on files on disk without a dialog on screen.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace yelk {

class FileDialogState;

enum class FileDialogMode { Open, Save };

struct FileChoice {
  bool accepted = false;
  QString path;         // the full path chosen
  int filterIndex = 1;  // 1-based, the filter in force when the user confirmed
};

using FileDialogRunner = std::function<FileChoice(FileDialogState& state, FileDialogMode mode)>;

// "Name (*.ext)|*.EXT|..." as Qt's list of filters, in the same order. Each
// entry lists its patterns in both cases, as Linux file names have case; the
// "*.*" of all files becomes "*", which also matches names without a dot.
QStringList QtNameFilters(const QString& filter);

// Runs a QFileDialog (Qt's own, the same on every platform) with the state's
// filter, chosen filter, initial directory and default extension; a save
// asks before overwriting. `typeChanged` is called with the new 1-based
// index whenever the user picks another filter, after which the state's
// default extension takes effect in the running dialog. Never changes the
// current directory, never reads inside a file (icons and types come from
// names, so no directory can hang it), and shows sizes and dates in the
// program's language.
FileChoice RunQtFileDialog(QWidget* parent, FileDialogState& state, FileDialogMode mode,
                           const std::function<void(int)>& typeChanged = {});

}  // namespace yelk
