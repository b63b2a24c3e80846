// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's "Bufor" commands that change the image at large: the
// fill dialog and clearing.
#include "image/fill_dialog.h"
#include "image/image_document.h"
#include "shell/main_window.h"

namespace yelk {

void TFormularz::FillCommand() { m_fillDialog->show(); }

// The whole image, the bytes above the chip included, so that a later change
// to a larger chip finds them erased too.
void TFormularz::ClearCommand() { m_document->Clear(); }

}  // namespace yelk
