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
#include "common/number_text.h"
#include "image/edit_dialog.h"
#include "image/hex_grid_layout.h"
#include "image/hex_grid_model.h"
#include "image/windows1250.h"
#include "shell/about_box.h"
#include "shell/command_icons.h"
#include "shell/main_window.h"
#include "shell/toolbar_button.h"
#include "ui/hex_text.h"

namespace yelk {

namespace {

using Handler = void (TFormularz::*)();

struct Command {
  const char* name;     // the menu item's (or button's) object name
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
     {{"LoadPlik", caption::LoadPlik, Picture::Open, &TFormularz::SpeedButton1Click},
      {"Save1", caption::Save1, Picture::Save, &TFormularz::SpeedButton2Click},
      {"Exit1", caption::Exit1, Picture::Exit, &TFormularz::Exit1Click}}},
    {"Buffer1", caption::Buffer1,
     {{"EditCell", caption::EditCell, Picture::Edit, &TFormularz::EditCellClick},
      {"FillBuffer", caption::FillBuffer, Picture::Fill, &TFormularz::FillBufferClick},
      {"Clear1", caption::Clear1, Picture::Clear, &TFormularz::Clear1Click}}},
    {"Programming1", caption::Programming1,
     {{"Start1", caption::Start1, Picture::Program, &TFormularz::Start1Click},
      {"Stop2", caption::Stop2, Picture::Verify, &TFormularz::Stop2Click},
      {"Erase1", caption::Erase1, Picture::Erase, &TFormularz::Erase1Click},
      {"Blankcheck1", caption::Blankcheck1, Picture::Blank, &TFormularz::Blankcheck1Click},
      {"Erase2", caption::Erase2, Picture::Abort, &TFormularz::Tab5Click},
      {"Stop3", caption::Stop3, Picture::Execute, &TFormularz::Tab6Click}}},
    {"Setup1", caption::Setup1,
     {{"Changeserialport1", caption::Changeserialport1, Picture::Port, &TFormularz::Changeserialport1Click},
      {"Selectdevice1", caption::Selectdevice1, Picture::Device, &TFormularz::Selectdevice1Click}}},
};

// The menu-bar item with no drop-down.
const Command AboutCommand{"About1", caption::About1, Picture::Open, &TFormularz::About1Click};
// The grid's context menu.
const Command PopupEdit{"Edit1", caption::Edit1, Picture::Edit, &TFormularz::EditCellClick};

// Toolbar buttons Tab1..Tab6 run the handlers of the programming menu.
const Command Tabs[6] = {
    {"Tab1", caption::Tabs[0], Picture::Program, &TFormularz::Start1Click},
    {"Tab2", caption::Tabs[1], Picture::Verify, &TFormularz::Stop2Click},
    {"Tab3", caption::Tabs[2], Picture::Erase, &TFormularz::Erase1Click},
    {"Tab4", caption::Tabs[3], Picture::Blank, &TFormularz::Blankcheck1Click},
    {"Tab5", caption::Tabs[4], Picture::Abort, &TFormularz::Tab5Click},
    {"Tab6", caption::Tabs[5], Picture::Execute, &TFormularz::Tab6Click},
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
  }
  menuBar()->addAction(MakeAction(AboutCommand, menuBar(), false));
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addAction(MakeAction(PopupEdit, PopupMenu1, false));
}

void TFormularz::CreateToolBar() {
  ToolBar1 = addToolBar(QString());
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->setFixedHeight(38);
  ToolBar1->setIconSize(QSize(16, 16));
  // Six buttons of (W - 10) / 6 must fit side by side: no gaps between them.
  ToolBar1->layout()->setSpacing(0);
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < m_tabs.size(); ++i) {
    auto* button = new ToolBarButton;
    button->setObjectName(QString::fromLatin1(Tabs[i].name));
    button->setText(Caption(Tabs[i].caption));
    button->setIcon(CommandIcon(Tabs[i].picture));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(56, 30);
    ToolBar1->addWidget(button);
    m_tabs[i] = button;
  }
  Tab1 = m_tabs[0], Tab2 = m_tabs[1], Tab3 = m_tabs[2];
  Tab4 = m_tabs[3], Tab5 = m_tabs[4], Tab6 = m_tabs[5];
}

void TFormularz::ConnectCommands() {
  for (const Menu& menu : Menus)
    for (const Command& command : menu.commands)
      connect(findChild<QAction*>(QString::fromLatin1(command.name)), &QAction::triggered, this, command.handler);
  for (const Command& command : {AboutCommand, PopupEdit})
    connect(findChild<QAction*>(QString::fromLatin1(command.name)), &QAction::triggered, this, command.handler);
  for (std::size_t i = 0; i < m_tabs.size(); ++i)
    connect(m_tabs[i], &QToolButton::clicked, this, Tabs[i].handler);

  connect(Tablica, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Tablica->viewport()->mapToGlobal(at)); });
  // Keyboard moves select as a click does; a mouse selection is taken when
  // the button is released (see eventFilter).
  connect(Tablica->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (QGuiApplication::mouseButtons() == Qt::NoButton) TablicaClick();
  });
}

void TFormularz::Exit1Click() {
  Trace("Exit1Click");
  close();
}

void TFormularz::EditCellClick() {
  Trace("EditCellClick");
  EditDialog->show();
}

void TFormularz::About1Click() {
  Trace("About1Click");
  AboutBox->exec();
}

void TFormularz::TablicaClick() {
  Trace("TablicaClick");
  const QModelIndex cell = Tablica->currentIndex();
  if (!cell.isValid() || cell.column() == 0) return;
  const int left = cell.column();
  const std::uint32_t address = HexGridLayout::AddressOf(left, HexGridModel::GridRow(cell));
  // The character column names no single byte (its address formula points at
  // the next row, past the chip for the last one): the edit dialog keeps its
  // fields.
  if (left == HexGridLayout::AsciiColumn) {
    Tablica->setToolTip(QString::fromUtf8(caption::GridAscii));
    return;
  }
  Tablica->setToolTip(AddressText(address) + QString::fromUtf8(caption::TooltipHex) +
                      QString::fromStdString(Dec6(address)) + QString::fromUtf8(caption::TooltipDec));
  const std::uint8_t byte = Image.Buffer[address];
  EditDialog->AdresEdit->setText(AddressText(address));
  EditDialog->CurrentEdit->setText(ByteText(byte));
  EditDialog->CurrentAscii->setText(ByteAsChar(byte));
}

void TFormularz::TablicaDblClick() {
  Trace("TablicaDblClick");
  EditDialog->show();
}

}  // namespace yelk
