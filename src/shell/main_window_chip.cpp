// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the chip: the chip dialog, then the grid, the checksums and the
// edit and fill dialogs follow the new chip's size. The image itself is kept:
// bytes above the new last address come back with a larger chip.
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "link/device_dialog.h"
#include "shell/main_window.h"

namespace yelk {

void TFormularz::Selectdevice1Click() {
  Trace("Selectdevice1Click");
  const std::uint8_t chosen = DeviceDialog->ChooseDevice();
  if (chosen == 0) return;
  SelectDevice(chosen);
  LayoutGrid();
  RefreshGrid();
  FitEditDialogsToChip();
}

// The dialogs know their fields' values, an emptied field's included.
void TFormularz::FitEditDialogsToChip() {
  EditDialog->DeviceChanged();
  FillDialog->DeviceChanged();
}

}  // namespace yelk
