// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window "Yelk ISP": menus, toolbar, message line, hex grid,
// progress bar and status bar. It owns the memory image, the serial port and
// the reply timer for the whole run; every user command starts here.
#include <QMainWindow>
#include <array>
#include <memory>

#include "common/texts.h"
#include "image/memory_image.h"
#include "files/file_status.h"
#include "shell/file_dialogs.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableView;
class QToolButton;

namespace yelk {

class WindowEngineView;
class FileDialogState;
class HexGridModel;
class OperationEngine;
class QtReplyTimer;
class SerialComm;
class TAboutBox;
class TDeviceDialog;
class TEditDialog;
class TFillDialog;
class TLoadDialog;
class TSerialDialog;

class TFormularz : public QMainWindow {
  Q_OBJECT

 public:
  // `settingsPath` is where the settings file is read at creation and written
  // at close: "YelkISP.cfg" in the working directory for the program.
  explicit TFormularz(const QString& settingsPath = QString::fromUtf8(text::SettingsFileName),
                      QWidget* parent = nullptr);
  ~TFormularz() override;

  // The chip and its status panel; the checksum panels; the grid's rows for
  // the chip; the whole grid after a change of the image, followed by the
  // checksums; the grid's widths for the window's width. A write of a range
  // of bytes by a dialog is answered in BytesChanged.
  void SelectDevice(int index);
  void SumaCRC();
  void LayoutGrid();
  void RefreshGrid();
  void Skalowanie();

  // The text of grid cell (column, row), row 0 being the fixed row; and the
  // grid's row count, the fixed row included.
  QString CellText(int column, int row) const;
  int GridRowCount() const;

  // Commands, in the order of the menus.
  void SpeedButton1Click();
  void SpeedButton2Click();
  void Exit1Click();
  void EditCellClick();
  void FillBufferClick();
  void Clear1Click();
  void Start1Click();
  void Stop2Click();
  void Erase1Click();
  void Blankcheck1Click();
  void Tab5Click();
  void Tab6Click();
  void Changeserialport1Click();
  void Selectdevice1Click();
  void About1Click();

  // Grid events.
  void TablicaClick();
  void TablicaDblClick();

  // The save dialog's file type changed to filter `filterIndex` (1-based).
  void SaveTypeChange(int filterIndex);

  // Opens `path` as the open command does once the user has chosen it in the
  // dialog, the kind from its name (.bin binary, all else HEX): for a file
  // named on the command line or dropped on the window.
  void OpenFile(const QString& path);

  // The extent of the data the open command staged last: one past its
  // highest address. The load dialog takes its limits from it.
  std::uint32_t DataLength = 0;

  // Runs the open or save dialog; the real QFileDialog unless a test puts
  // its own choice here.
  FileDialogRunner RunFileDialog;

  // The memory image: Buffer, DeviceIndex, LastAddress.
  MemoryImage Image;

  QToolBar* ToolBar1 = nullptr;
  QToolButton* Tab1 = nullptr;
  QToolButton* Tab2 = nullptr;
  QToolButton* Tab3 = nullptr;
  QToolButton* Tab4 = nullptr;
  QToolButton* Tab5 = nullptr;
  QToolButton* Tab6 = nullptr;
  QFrame* Bevel1 = nullptr;
  QLineEdit* Komunikat = nullptr;
  QTableView* Tablica = nullptr;
  QProgressBar* Progress = nullptr;
  QStatusBar* StatusBar = nullptr;
  std::array<QLabel*, 5> Panels{};  // the status bar's panels 0..4
  QMenu* PopupMenu1 = nullptr;

  FileDialogState* Open = nullptr;
  FileDialogState* Save = nullptr;
  SerialComm* CommPort = nullptr;
  QtReplyTimer* Timer = nullptr;
  // Program, verify, erase, blank check and execute over CommPort and Timer.
  std::unique_ptr<OperationEngine> Engine;

  // The secondary windows, made hidden with the main window, in this order,
  // and kept for the whole run.
  TEditDialog* EditDialog = nullptr;
  TFillDialog* FillDialog = nullptr;
  TLoadDialog* LoadDialog = nullptr;
  TSerialDialog* SerialDialog = nullptr;
  TDeviceDialog* DeviceDialog = nullptr;
  TAboutBox* AboutBox = nullptr;

 signals:
  // Emitted as a command or grid handler starts, with the handler's name;
  // lets tests see which handler a menu item or button reaches.
  void HandlerCalled(const QString& handler);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QMenu* createPopupMenu() override;

 private:
  void CreateControls();
  QWidget* CreateMessageLine();
  void CreateGrid();
  void CreateStatusBar();
  void CreateMenus();
  void CreateToolBar();
  void ConnectCommands();
  void CreatePort();
  void CreateEngine();
  void CreateSecondaryWindows();
  void BytesChanged(std::uint32_t first, std::uint32_t last);
  void PortWentAway();
  void OpenChosenPort();
  void ReopenPreviousPort(unsigned previous);
  bool OpenPortOrReport(const char* panelText);
  void FitEditDialogsToChip();

  void FormCreate();
  void FormClose();
  void FormResize();
  void SetUpFileDialogs();
  void OpenPortAtStart(std::uint8_t portNum);
  void ClosePort();
  std::uint8_t PortNumber() const;
  void Trace(const char* handler);
  FileChoice ChooseFile(FileDialogState& state, FileDialogMode mode);
  void LoadStagedFile(const QString& path, FileKind kind);
  void MakeLoadRowCurrent(int row);

  QString m_settingsPath;
  HexGridModel* m_grid = nullptr;
  std::unique_ptr<WindowEngineView> m_engineView;
  std::array<QToolButton*, 6> m_tabs{};
  bool m_sizedToFrame = false;
};

}  // namespace yelk
