// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/polish_file_columns.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace yelk {

namespace {

// QFileSystemModel's columns.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

}  // namespace

QVariant PolishFileColumns::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  const int column = index.column();
  if (!files || role != Qt::DisplayRole || (column != SizeColumn && column != DateColumn))
    return QIdentityProxyModel::data(index, role);
  const QModelIndex source = mapToSource(index);
  // A folder has no size of its own: the model's text (empty) stands.
  if (column == SizeColumn)
    return files->isDir(source) ? QIdentityProxyModel::data(index, role) : QLocale().formattedDataSize(files->size(source));
  return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
}

}  // namespace yelk
