// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (file dialogs, standard buttons, the overwrite question) in
// Polish, as every text of the program itself is, whatever the user's locale;
// and numbers, sizes and dates in Qt's widgets in the Polish way.

class QCoreApplication;

namespace yelk {

// Makes Polish the default locale and loads Qt's "qtbase_pl" catalogue from
// Qt's translations directory into `app`. Returns false when the catalogue is
// not there; Qt's texts then stay in English.
bool InstallQtPolish(QCoreApplication& app);

}  // namespace yelk
