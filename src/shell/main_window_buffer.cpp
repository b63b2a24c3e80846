// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's "Bufor" commands that change the image at large: the
// fill dialog and clearing; and the one answer to every write of bytes.
#include "image/fill_dialog.h"
#include "image/hex_grid_model.h"
#include "shell/main_window.h"

namespace yelk {

void TFormularz::FillBufferClick() {
  Trace("FillBufferClick");
  FillDialog->show();
}

// The whole image, the bytes above the chip included, so that a later change
// to a larger chip finds them erased too.
void TFormularz::Clear1Click() {
  Trace("Clear1Click");
  Image.Erase();
  RefreshGrid();
}

// Every writer of bytes announces them; the grid and the checksums follow
// here, so that no writer can leave either out of date.
void TFormularz::BytesChanged(std::uint32_t first, std::uint32_t last) {
  m_grid->RefreshRange(first, last);
  SumaCRC();
}

}  // namespace yelk
