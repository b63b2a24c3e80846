// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's secondary windows: made once, hidden, in the program's
// order, each given what it works on. The edit and fill dialogs write
// through the image document and follow its chip themselves.
#include <QTableView>

#include "files/load_dialog.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "image/hex_grid_layout.h"
#include "image/hex_grid_model.h"
#include "image/image_document.h"
#include "link/device_dialog.h"
#include "link/serial_dialog.h"
#include "shell/about_box.h"
#include "shell/main_window.h"

namespace yelk {

void TFormularz::CreateSecondaryWindows() {
  // The grid's current cell; the character column counts as the byte column
  // left of it, the fixed column as the first byte column.
  const auto currentAddress = [this]() -> std::uint32_t {
    const QModelIndex cell = m_grid->currentIndex();
    if (!cell.isValid()) return 0;
    return HexGridLayout::AddressOf(std::max(cell.column(), 1), HexGridModel::GridRow(cell));
  };
  m_editDialog = new TEditDialog(*m_document, currentAddress, this);
  m_fillDialog = new TFillDialog(*m_document, this);
  m_loadDialog = new TLoadDialog(m_document->Image(), this);
  m_serialDialog = new TSerialDialog(this);
  m_deviceDialog = new TDeviceDialog(this);
  m_aboutBox = new TAboutBox(this);
}

}  // namespace yelk
