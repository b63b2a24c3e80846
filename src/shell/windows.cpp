// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's secondary windows: made once, hidden, in the program's
// order, each given what it works on. The edit and fill dialogs announce the
// bytes they write; BytesChanged answers for both.
#include <QTableView>

#include "files/load_dialog.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "link/device_dialog.h"
#include "link/serial_dialog.h"
#include "shell/about_box.h"
#include "shell/main_window.h"

namespace yelk {

void TFormularz::CreateSecondaryWindows() {
  EditDialog = new TEditDialog(Image, *Tablica->selectionModel(), this);
  FillDialog = new TFillDialog(Image, this);
  LoadDialog = new TLoadDialog(Image, DataLength, this);
  SerialDialog = new TSerialDialog(this);
  DeviceDialog = new TDeviceDialog(Image, this);
  AboutBox = new TAboutBox(this);
  connect(EditDialog, &TEditDialog::BytesChanged, this, &TFormularz::BytesChanged);
  connect(FillDialog, &TFillDialog::BytesChanged, this, &TFormularz::BytesChanged);
}

}  // namespace yelk
