// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt_polish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace yelk {

bool InstallQtPolish(QCoreApplication& app) {
  // Set before the catalogue is tried, so numbers and dates are Polish even when loading fails.
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  // The application owns the translator, since installing it does not, and it must outlive this
  // call.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace yelk
