// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window "Yelk ISP": menus, toolbar, message line, hex grid,
// progress bar and status bar. It owns the image document, the serial port
// and the reply timer for the whole run; every user command starts here.
//
// Its controls are found by their object names (Komunikat, Tablica, Progress,
// Panel0..Panel4, Tab1..Tab6, the menu items' names), as any automation of
// the window would; the commands are the menu items' and buttons' actions.
#include <QMainWindow>
#include <array>
#include <memory>

#include "common/texts.h"
#include "files/file_kind.h"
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

class FileDialogState;
class HexGridModel;
class ImageDocument;
class OperationEngine;
class QtReplyTimer;
class SerialComm;
class StationWindow;
class TAboutBox;
class TDeviceDialog;
class TEditDialog;
class TFillDialog;
class TLoadDialog;
class TSerialDialog;
class UserConfigVoice;
class WindowEngineView;

class TFormularz : public QMainWindow {
  Q_OBJECT

 public:
  // `settingsPath` is where the settings file is read at creation and written
  // at close: "YelkISP.cfg" in the working directory for the program.
  explicit TFormularz(const QString& settingsPath = QString::fromUtf8(text::SettingsFileName),
                      QWidget* parent = nullptr);
  ~TFormularz() override;

  // Opens `path` as the open command does once the user has chosen it in the
  // dialog, the kind from its name (.bin binary, all else HEX): for a file
  // named on the command line or dropped on the window.
  void OpenFile(const QString& path);

  // The two seams for tests. The open and save commands run the real
  // QFileDialog unless a runner is set here; the document is the image the
  // window shows and the chip commands send.
  void SetFileDialogRunner(FileDialogRunner runner) { m_runFileDialog = std::move(runner); }
  ImageDocument& Document() { return *m_document; }
  const ImageDocument& Document() const { return *m_document; }

  // The command table's handlers (command_map.cpp), in the order of the
  // menus; each is traced under its object's designer name.
  void OpenCommand();
  void SaveCommand();
  void ExitCommand();
  void EditCommand();
  void FillCommand();
  void ClearCommand();
  void ProgramCommand();
  void VerifyCommand();
  void EraseCommand();
  void BlankCheckCommand();
  void AbortCommand();
  void ExecuteCommand();
  void ChoosePortCommand();
  void ChooseChipCommand();
  void DataBlocksOnlyCommand();  // a setting: checked, runs end after the image's data
  void AboutCommand();
  // Opens the production station over this window's image and chip.
  void StationCommand();

  // The save dialog's file type changed to filter `filterIndex` (1-based).
  void SaveTypeChange(int filterIndex);

 signals:
  // Emitted as a command or grid handler starts, with the handler's traced
  // name; lets tests see which handler a menu item or button reaches.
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
  void FollowDocument();

  // The document's announcements.
  void ChipChanged();
  void BytesChanged(std::uint32_t first, std::uint32_t last);
  void ShowSums();
  void LayoutGrid();
  void ScaleToWidth();

  // Grid events: a cell chosen (click or keys), a cell double-clicked.
  void GridCellChosen();
  void GridCellOpened();

  void PortWentAway();
  void OpenChosenPort(std::uint8_t chosen);
  void ReopenPreviousPort(unsigned previous);
  bool OpenPortOrReport(const char* panelText);

  void FormCreate();
  void FormClose();
  void SpeakForUserConfig();
  void SetUpFileDialogs();
  void OpenPortAtStart(std::uint8_t portNum);
  void ClosePort();
  void LendPortTo(const QStringList& stationPorts);
  void TakePortBack();
  // True, after saying so, while a station round has this window's port.
  bool PortLent();
  // True, after saying so at once and why, when a chip command has no port
  // to send on: lent to a station round, or closed.
  bool PortUnusable();
  // The port is closed: the port panel shows `panelText`, and its tooltip
  // and any chip command until it opens again say `reason`.
  void ShowPortClosed(const char* panelText, const QString& reason);
  std::uint8_t PortNumber() const;
  void Trace(const char* handler);
  FileChoice ChooseFile(FileDialogState& state, FileDialogMode mode);
  void LoadFile(const QString& path, FileKind kind);
  void MakeLoadRowCurrent(int row);

  QString m_settingsPath;
  FileDialogRunner m_runFileDialog;
  ImageDocument* m_document = nullptr;

  QToolBar* m_toolBar = nullptr;
  std::array<QToolButton*, 6> m_tabs{};
  QLineEdit* m_message = nullptr;
  QTableView* m_grid = nullptr;
  HexGridModel* m_gridModel = nullptr;
  QProgressBar* m_progress = nullptr;
  // The status bar's panels, left to right (Panel0..Panel4): the chip, the
  // image's sum, its CRC, the port, and one left empty.
  enum Panel : std::size_t { ChipPanel, SumPanel, CrcPanel, PortPanel, SparePanel, PanelCount };
  std::array<QLabel*, PanelCount> m_panels{};
  QMenu* m_gridMenu = nullptr;

  FileDialogState* m_openState = nullptr;
  FileDialogState* m_saveState = nullptr;
  SerialComm* m_port = nullptr;
  QtReplyTimer* m_replyTimer = nullptr;
  std::unique_ptr<WindowEngineView> m_engineView;
  // Program, verify, erase, blank check and execute over the port and timer.
  std::unique_ptr<OperationEngine> m_engine;
  // Says what is wrong with the user configuration, in a message box.
  std::unique_ptr<UserConfigVoice> m_configVoice;

  // The secondary windows, made hidden with the main window, in this order,
  // and kept for the whole run.
  TEditDialog* m_editDialog = nullptr;
  TFillDialog* m_fillDialog = nullptr;
  TLoadDialog* m_loadDialog = nullptr;
  TSerialDialog* m_serialDialog = nullptr;
  TDeviceDialog* m_deviceDialog = nullptr;
  TAboutBox* m_aboutBox = nullptr;
  StationWindow* m_station = nullptr;  // made when first opened
  bool m_portLent = false;             // closed for the station's round
  QString m_portClosedReason;          // why the port is closed, while it is

  bool m_sizedToFrame = false;
};

}  // namespace yelk
