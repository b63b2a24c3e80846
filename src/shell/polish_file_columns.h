// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialogs' size and date columns in the program's language. Qt's
// file system model writes them in the system's locale (English dates on a
// machine set to English); this view of the model writes them in the
// default locale, which the program sets to Polish.
#include <QIdentityProxyModel>

namespace yelk {

class PolishFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace yelk
