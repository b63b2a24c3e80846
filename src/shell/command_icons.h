// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small pictures of the menu commands and toolbar buttons, painted here
// at start-up (a few microseconds each) instead of shipped as files.
#include <QIcon>

namespace yelk {

enum class Picture {
  Open, Save, Exit,            // Plik
  Edit, Fill, Clear,           // Bufor
  Program, Verify, Erase, Blank, Abort, Execute,  // Programowanie
  Port, Device,                // Konfiguracja
};

QIcon CommandIcon(Picture picture);

}  // namespace yelk
