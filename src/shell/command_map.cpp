// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, toolbar and context menu, which handler each of
// them runs, and the handlers themselves.
#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "common/captions.h"
#include "common/texts.h"
#include "common/number_text.h"
#include "image/edit_dialog.h"
#include "image/hex_grid_layout.h"
#include "image/hex_grid_model.h"
#include "image/image_document.h"
#include "link/user_config.h"
#include "shell/about_box.h"
#include "shell/command_icons.h"
#include "shell/main_window.h"
#include "shell/toolbar_button.h"
#include "station/station_window.h"
#include "ui/hex_text.h"

namespace yelk {

namespace {

using Handler = void (TFormularz::*)();

// Each command shows its object's designer name, the name its handler is
// traced under (HandlerCalled) and the handler that does the work.
struct Command {
  const char* name;     // the menu item's (or button's) object name
  const char* traced;   // the handler's name in the trace
  const char* caption;
  Picture picture;
  Handler handler;
};

struct Menu {
  const char* name;
  const char* caption;
  std::initializer_list<Command> commands;
};

const Menu Menus[] = {
    {"File1", caption::File1,
     {{"LoadPlik", "SpeedButton1Click", caption::LoadPlik, Picture::Open, &TFormularz::OpenCommand},
      {"Save1", "SpeedButton2Click", caption::Save1, Picture::Save, &TFormularz::SaveCommand},
      {"Exit1", "Exit1Click", caption::Exit1, Picture::Exit, &TFormularz::ExitCommand}}},
    {"Buffer1", caption::Buffer1,
     {{"EditCell", "EditCellClick", caption::EditCell, Picture::Edit, &TFormularz::EditCommand},
      {"FillBuffer", "FillBufferClick", caption::FillBuffer, Picture::Fill, &TFormularz::FillCommand},
      {"Clear1", "Clear1Click", caption::Clear1, Picture::Clear, &TFormularz::ClearCommand}}},
    {"Programming1", caption::Programming1,
     {{"Start1", "Start1Click", caption::Start1, Picture::Program, &TFormularz::ProgramCommand},
      {"Stop2", "Stop2Click", caption::Stop2, Picture::Verify, &TFormularz::VerifyCommand},
      {"Erase1", "Erase1Click", caption::Erase1, Picture::Erase, &TFormularz::EraseCommand},
      {"Blankcheck1", "Blankcheck1Click", caption::Blankcheck1, Picture::Blank, &TFormularz::BlankCheckCommand},
      {"Erase2", "Tab5Click", caption::Erase2, Picture::Abort, &TFormularz::AbortCommand},
      {"Stop3", "Tab6Click", caption::Stop3, Picture::Execute, &TFormularz::ExecuteCommand},
      {"ProductionStation", "ProductionStationClick", text::StationMenuItem, Picture::Program,
       &TFormularz::StationCommand}}},
    {"Setup1", caption::Setup1,
     {{"Changeserialport1", "Changeserialport1Click", caption::Changeserialport1, Picture::Port, &TFormularz::ChoosePortCommand},
      {"Selectdevice1", "Selectdevice1Click", caption::Selectdevice1, Picture::Device, &TFormularz::ChooseChipCommand}}},
};

// Konfiguracja's on/off setting, after its commands: shown with a check mark
// rather than a picture.
const Command DataBlocksOnlyItem{"Datablocksonly1", "Datablocksonly1Click", caption::Datablocksonly1, Picture::Device,
                                 &TFormularz::DataBlocksOnlyCommand};

// The menu-bar item with no drop-down.
const Command AboutItem{"About1", "About1Click", caption::About1, Picture::Open, &TFormularz::AboutCommand};
// The grid's context menu.
const Command PopupEdit{"Edit1", "EditCellClick", caption::Edit1, Picture::Edit, &TFormularz::EditCommand};

// Toolbar buttons Tab1..Tab6 run the handlers of the programming menu.
const Command Tabs[6] = {
    {"Tab1", "Start1Click", caption::Tabs[0], Picture::Program, &TFormularz::ProgramCommand},
    {"Tab2", "Stop2Click", caption::Tabs[1], Picture::Verify, &TFormularz::VerifyCommand},
    {"Tab3", "Erase1Click", caption::Tabs[2], Picture::Erase, &TFormularz::EraseCommand},
    {"Tab4", "Blankcheck1Click", caption::Tabs[3], Picture::Blank, &TFormularz::BlankCheckCommand},
    {"Tab5", "Tab5Click", caption::Tabs[4], Picture::Abort, &TFormularz::AbortCommand},
    {"Tab6", "Tab6Click", caption::Tabs[5], Picture::Execute, &TFormularz::ExecuteCommand},
};

// Captions are shown as written: a "&" would otherwise turn into a mnemonic.
QString Caption(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

QAction* MakeAction(const Command& command, QObject* parent, bool withPicture) {
  auto* action = new QAction(Caption(command.caption), parent);
  action->setObjectName(QString::fromLatin1(command.name));
  if (withPicture) action->setIcon(CommandIcon(command.picture));
  action->setIconVisibleInMenu(withPicture);
  return action;
}

}  // namespace

void TFormularz::CreateMenus() {
  for (const Menu& menu : Menus) {
    QMenu* dropDown = menuBar()->addMenu(Caption(menu.caption));
    dropDown->setObjectName(QString::fromLatin1(menu.name));
    bool first = true;
    for (const Command& command : menu.commands) {
      if (!first) dropDown->addSeparator();
      first = false;
      dropDown->addAction(MakeAction(command, dropDown, true));
    }
    if (dropDown->objectName() == QLatin1String("Setup1")) {
      dropDown->addSeparator();
      QAction* setting = MakeAction(DataBlocksOnlyItem, dropDown, false);
      setting->setCheckable(true);
      dropDown->addAction(setting);
    }
  }
  menuBar()->addAction(MakeAction(AboutItem, menuBar(), false));
  m_gridMenu = new QMenu(this);
  m_gridMenu->setObjectName(QStringLiteral("PopupMenu1"));
  m_gridMenu->addAction(MakeAction(PopupEdit, m_gridMenu, false));
}

void TFormularz::CreateToolBar() {
  m_toolBar = addToolBar(QString());
  m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
  m_toolBar->setMovable(false);
  m_toolBar->setFloatable(false);
  m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
  m_toolBar->setFixedHeight(38);
  m_toolBar->setIconSize(QSize(16, 16));
  // Six buttons of (W - 10) / 6 must fit side by side: no gaps between them.
  m_toolBar->layout()->setSpacing(0);
  m_toolBar->layout()->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < m_tabs.size(); ++i) {
    auto* button = new ToolBarButton;
    button->setObjectName(QString::fromLatin1(Tabs[i].name));
    button->setText(Caption(Tabs[i].caption));
    button->setIcon(CommandIcon(Tabs[i].picture));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(56, 30);
    m_toolBar->addWidget(button);
    m_tabs[i] = button;
  }
}

void TFormularz::ConnectCommands() {
  const auto run = [this](const Command& command) {
    return [this, &command] {
      Trace(command.traced);
      (this->*command.handler)();
    };
  };
  for (const Menu& menu : Menus)
    for (const Command& command : menu.commands)
      connect(findChild<QAction*>(QString::fromLatin1(command.name)), &QAction::triggered, this, run(command));
  for (const Command* command : {&DataBlocksOnlyItem, &AboutItem, &PopupEdit})
    connect(findChild<QAction*>(QString::fromLatin1(command->name)), &QAction::triggered, this, run(*command));
  for (std::size_t i = 0; i < m_tabs.size(); ++i) connect(m_tabs[i], &QToolButton::clicked, this, run(Tabs[i]));

  connect(m_grid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
  // Keyboard moves select as a click does; a mouse selection is taken when
  // the button is released (see eventFilter).
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (QGuiApplication::mouseButtons() == Qt::NoButton) GridCellChosen();
  });
}

void TFormularz::ExitCommand() { close(); }

void TFormularz::EditCommand() { m_editDialog->show(); }

void TFormularz::AboutCommand() { m_aboutBox->exec(); }

// Each round takes the image as it is at its start, with its chip.
void TFormularz::StationCommand() {
  if (!m_station) {
    const StationSetup setup = ReadStationSetup(ReadUserConfig()->Settings());
    m_station = new StationWindow(setup, [this] { return m_document->Image(); }, this);
    connect(m_station, &StationWindow::RoundStarting, this, &TFormularz::LendPortTo);
    connect(m_station, &StationWindow::RoundFinished, this, &TFormularz::TakePortBack);
  }
  m_station->show();
  m_station->raise();
  m_station->activateWindow();
}

void TFormularz::GridCellChosen() {
  Trace("TablicaClick");
  const QModelIndex cell = m_grid->currentIndex();
  if (!cell.isValid() || cell.column() == 0) return;
  const int left = cell.column();
  const std::uint32_t address = HexGridLayout::AddressOf(left, HexGridModel::GridRow(cell));
  // The character column names no single byte (its address formula points at
  // the next row, past the chip for the last one): the edit dialog keeps its
  // fields.
  if (left == HexGridLayout::AsciiColumn) {
    m_grid->setToolTip(QString::fromUtf8(caption::GridAscii));
    return;
  }
  m_grid->setToolTip(AddressText(address) + QString::fromUtf8(caption::TooltipHex) +
                      QString::fromStdString(Dec6(address)) + QString::fromUtf8(caption::TooltipDec));
  m_editDialog->ShowAddress(address);
}

void TFormularz::GridCellOpened() {
  Trace("TablicaDblClick");
  m_editDialog->show();
}

}  // namespace yelk
