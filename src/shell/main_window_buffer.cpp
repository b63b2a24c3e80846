// The main window's "Bufor" commands that change the image at large: the
// fill dialog and clearing; and the grid update for a changed range.
#include "image/fill_dialog.h"
#include "image/hex_grid_model.h"
#include "shell/main_window.h"
#include "shell/windows.h"

namespace yelk {

void TFormularz::FillBufferClick() {
  Trace("FillBufferClick");
  if (FillDialog) FillDialog->show();
}

// The whole image, the bytes above the chip included, so that a later change
// to a larger chip finds them erased too.
void TFormularz::Clear1Click() {
  Trace("Clear1Click");
  Image.Erase();
  RefreshGrid();
}

void TFormularz::RefreshGridRange(std::uint32_t first, std::uint32_t last) { m_grid->RefreshRange(first, last); }

}  // namespace yelk
