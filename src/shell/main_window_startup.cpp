// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start and end: FormCreate brings the program into its
// working state, FormClose puts the settings away.
#include <QLineEdit>
#include <QProgressBar>

#include "link/reply_timer.h"
#include "shell/file_dialog_state.h"
#include "shell/main_window.h"
#include "shell/settings.h"

namespace yelk {

void TFormularz::FormCreate() {
  const SettingsRead read = ReadSettings(m_settingsPath.toStdString());
  Open = new FileDialogState(this);
  Open->setObjectName(QStringLiteral("Open"));
  Save = new FileDialogState(this);
  Save->setObjectName(QStringLiteral("Save"));
  if (read.opened && read.settings.InitialDir)
    Open->InitialDir = QString::fromStdString(*read.settings.InitialDir);

  // A missing file leaves DeviceIndex at 0, which selects chip 1.
  SelectDevice(read.settings.DeviceIndex);
  LayoutGrid();
  Image.Erase();
  RefreshGrid();
  SetUpFileDialogs();
  // The file commands keep no file open between events, and the engine starts
  // with its retry counter at zero.
  Komunikat->setText(QString::fromUtf8(text::Ready));
  Timer->SetEnabled(false);
  OpenPortAtStart(read.settings.PortNum);
}

void TFormularz::SetUpFileDialogs() {
  const QString filter = QString::fromUtf8(text::FileFilter);
  Open->Filter = filter;
  Open->FilterIndex = 1;
  Save->Filter = filter;
  Save->FilterIndex = 1;
  Save->DefaultExt = QStringLiteral("hex");
}

void TFormularz::FormClose() {
  ClosePort();
  Settings settings;
  settings.PortNum = PortNumber();
  settings.DeviceIndex = Image.DeviceIndex;
  // Nothing is reported when the file cannot be written.
  WriteSettings(m_settingsPath.toStdString(), settings, Open->FileName.toStdString());
}

}  // namespace yelk
