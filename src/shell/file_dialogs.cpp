// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "shell/file_dialog_state.h"
#include "shell/name_only_icons.h"
#include "shell/polish_file_columns.h"

namespace yelk {

namespace {

// The patterns of one "Name (patterns)|patterns" pair.
QStringList Patterns(const QString& description, const QString& patterns) {
  QStringList all;
  const qsizetype open = description.indexOf(QLatin1Char('('));
  const qsizetype close = description.lastIndexOf(QLatin1Char(')'));
  // A description without a proper pair of parentheses adds nothing, and the patterns after the
  // bar stand alone.
  if (open >= 0 && close > open)
    all += description.mid(open + 1, close - open - 1).split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
  all += patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& p : all)
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
  // "All (*.*)|*.*" yields "*" twice by now, and one is kept. Matching is by case, so "*.hex" and
  // "*.HEX" both stay.
  all.removeDuplicates();
  return all;
}

QString StartDirectory(const FileDialogState& state) {
  // Once a file has been chosen the dialog comes back to its directory.
  if (!state.FileName.isEmpty()) return QFileInfo(state.FileName).absolutePath();
  return state.InitialDir;
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts are taken in twos. A last part without a partner is dropped, and an empty filter, which
  // splits into one empty part, gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const qsizetype open = description.indexOf(QLatin1Char('('));
    const QString name = (open >= 0 ? description.left(open) : description).trimmed();
    // "Hex (*.hex)|*.HEX" becomes "Hex (*.hex *.HEX)".
    filters << name + QStringLiteral(" (") + Patterns(description, parts[i + 1]).join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

FileChoice RunQtFileDialog(QWidget* parent, FileDialogState& state, FileDialogMode mode,
                           const std::function<void(int)>& typeChanged) {
  NameOnlyIconProvider icons;  // outlives the dialog that uses it
  QFileDialog dialog(parent);
  // The icon provider and proxy model below work only in Qt's own widget dialog; a native one
  // would not use them.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&icons);
  dialog.setProxyModel(new PolishFileColumns(&dialog));
  dialog.setAcceptMode(mode == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(mode == FileDialogMode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtNameFilters(state.Filter);
  dialog.setNameFilters(filters);
  // FilterIndex counts from 1 and the list from 0. An index out of range is ignored, which leaves
  // the dialog's own selection.
  if (state.FilterIndex >= 1 && state.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[state.FilterIndex - 1]);
  const QString directory = StartDirectory(state);
  if (!directory.isEmpty()) dialog.setDirectory(directory);
  dialog.setDefaultSuffix(state.DefaultExt);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
    if (!typeChanged) return;
    typeChanged(int(filters.indexOf(chosen)) + 1);
    // Read again after the callback, which may have changed DefaultExt; setting it earlier would
    // keep the previous type's extension. The captured references stay valid because exec() below
    // blocks until the dialog closes.
    dialog.setDefaultSuffix(state.DefaultExt);
  });
  FileChoice choice;
  // On cancel the caller gets the default choice, with accepted false and an empty path. This
  // function itself does not write the choice back to the state on either outcome, so keeping it
  // is up to the caller.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return choice;
  choice.accepted = true;
  choice.path = dialog.selectedFiles().first();
  choice.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  // A filter not found in the list gives -1 + 1 = 0, which is raised to 1 to keep the index
  // 1-based.
  if (choice.filterIndex < 1) choice.filterIndex = 1;
  return choice;
}

}  // namespace yelk
