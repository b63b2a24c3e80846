// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window, with the secondary windows it makes, started in a temporary
// working directory; optionally from a given settings file.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <memory>

#include "common/texts.h"
#include "files/load_dialog.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "image/hex_grid_model.h"
#include "image/image_document.h"
#include "link/device_dialog.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "link/serial_dialog.h"
#include "shell/file_dialog_state.h"
#include "shell/main_window.h"

namespace yelk::test {

class WindowSession {
 public:
  explicit WindowSession(const QByteArray* settings = nullptr) {
    if (settings) {
      QFile file(SettingsPath());
      if (file.open(QIODevice::WriteOnly)) file.write(*settings);
    }
    window = std::make_unique<TFormularz>(SettingsPath());
  }

  QString SettingsPath() const { return dir.filePath(QString::fromUtf8(text::SettingsFileName)); }

  // Closes the window as the user would and returns the settings file.
  QByteArray CloseAndReadSettings() {
    window->close();
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir;
  std::unique_ptr<TFormularz> window;
};

// The window's parts, found as any automation of it would find them: by
// their object names.
template <class Part>
Part* Find(const QObject& window, const char* name) {
  Part* part = window.findChild<Part*>(QString::fromLatin1(name));
  if (!part) qFatal("no %s in the window", name);
  return part;
}

inline QLineEdit* Komunikat(const TFormularz& w) { return Find<QLineEdit>(w, "Komunikat"); }
inline QTableView* Tablica(const TFormularz& w) { return Find<QTableView>(w, "Tablica"); }
inline QProgressBar* Progress(const TFormularz& w) { return Find<QProgressBar>(w, "Progress"); }
inline QToolBar* ToolBar1(const TFormularz& w) { return Find<QToolBar>(w, "ToolBar1"); }
inline QMenu* PopupMenu1(const TFormularz& w) { return Find<QMenu>(w, "PopupMenu1"); }
inline std::array<QLabel*, 5> Panels(const TFormularz& w) {
  return {Find<QLabel>(w, "Panel0"), Find<QLabel>(w, "Panel1"), Find<QLabel>(w, "Panel2"), Find<QLabel>(w, "Panel3"),
          Find<QLabel>(w, "Panel4")};
}
inline QToolButton* Tab(const TFormularz& w, int n) {
  return Find<QToolButton>(w, qPrintable(QStringLiteral("Tab%1").arg(n)));
}
inline FileDialogState* Open(const TFormularz& w) { return Find<FileDialogState>(w, "Open"); }
inline FileDialogState* Save(const TFormularz& w) { return Find<FileDialogState>(w, "Save"); }
inline SerialComm* CommPort(const TFormularz& w) { return Find<SerialComm>(w, "CommPort"); }
inline QtReplyTimer* Timer(const TFormularz& w) { return Find<QtReplyTimer>(w, "Timer"); }
inline TEditDialog* EditDialog(const TFormularz& w) { return Find<TEditDialog>(w, "EditDialog"); }
inline TFillDialog* FillDialog(const TFormularz& w) { return Find<TFillDialog>(w, "FillDialog"); }
inline TLoadDialog* LoadDialog(const TFormularz& w) { return Find<TLoadDialog>(w, "LoadDialog"); }
inline TSerialDialog* SerialDialog(const TFormularz& w) { return Find<TSerialDialog>(w, "SerialDialog"); }
inline TDeviceDialog* DeviceDialog(const TFormularz& w) { return Find<TDeviceDialog>(w, "DeviceDialog"); }
inline const MemoryImage& Image(const TFormularz& w) { return w.Document().Image(); }

// Chooses the menu item (or context-menu item) named `name` as the user
// would; the toolbar buttons are Tab(w, n)->click().
inline void Run(const TFormularz& w, const char* name) { Find<QAction>(w, name)->trigger(); }

// The text of grid cell (column, row), row 0 being the fixed row; and the
// grid's row count, the fixed row included.
inline const HexGridModel& GridModel(const TFormularz& w) {
  return *qobject_cast<const HexGridModel*>(Tablica(w)->model());
}
inline QString CellText(const TFormularz& w, int column, int row) { return GridModel(w).CellText(column, row); }
inline int GridRowCount(const TFormularz& w) { return GridModel(w).GridRowCount(); }

}  // namespace yelk::test
