// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardsticks for the GUI's start-up, timed to their first showing and
// painting with the same clock and output as yelkisp (YELKISP_STARTUP_TIME),
// so that bench/startup can set them side by side:
//   yelk-startup-yardstick          plain Qt widgets of the kinds and numbers
//                                   the main window shows and keeps hidden
//                                   (menus, toolbar, grid of 4096 rows, status
//                                   bar, the six secondary windows), with none
//                                   of the program's own work behind them;
//   yelk-startup-yardstick --empty  an empty QMainWindow of the same size.
// What yelkisp takes over the first is what its own start-up costs.
#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "shell/startup_clock.h"

namespace {

constexpr QSize DesignSize(501, 581);

// A grid of `Rows` rows: an address column, 16 byte columns and a text column.
class ByteGrid : public QAbstractTableModel {
 public:
  static constexpr int Rows = 4096, Columns = 18;
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Rows; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Columns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (index.column() == 0) return QStringLiteral("%1").arg(index.row() * 16, 5, 16, QLatin1Char('0'));
    return index.column() == Columns - 1 ? QStringLiteral("................") : QStringLiteral("FF");
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return section == 0 ? QStringLiteral("Adres") : QString::number(section - 1, 16);
  }
};

// How many widgets of each kind a secondary window holds.
struct DialogShape {
  int groups, labels, edits, buttons, radios, checks, combos, arrows, frames;
};

// The edit, fill, load, port and chip dialogs and the About box, as the main
// window makes them (hidden) at start.
constexpr DialogShape Dialogs[] = {
    {3, 5, 5, 1, 0, 0, 0, 2, 0}, {3, 4, 4, 1, 0, 0, 0, 4, 0}, {5, 5, 5, 3, 2, 1, 0, 6, 1},
    {0, 4, 0, 2, 4, 0, 4, 0, 1}, {0, 1, 0, 2, 6, 0, 0, 0, 1}, {0, 8, 0, 0, 0, 0, 0, 0, 1},
};

// The menus' commands, a separator between two; the last menu also has a
// check item after a separator.
constexpr int MenuCommands[] = {3, 3, 7, 2};
constexpr int ToolButtons = 6;
constexpr int PanelWidths[] = {100, 130, 70, 105, 40};

QIcon Picture() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.drawRect(2, 2, 11, 11);
  return QIcon(pixmap);
}

template <class Widget>
void AddSome(QLayout* layout, int count) {
  for (int i = 0; i < count; ++i) layout->addWidget(new Widget);
}

void AddArrows(QLayout* layout, int count) {
  for (int i = 0; i < count; ++i) {
    auto* arrow = new QToolButton;
    arrow->setArrowType(i % 2 ? Qt::DownArrow : Qt::UpArrow);
    layout->addWidget(arrow);
  }
}

void AddDialog(QWidget* owner, const DialogShape& shape) {
  auto* dialog = new QDialog(owner);
  auto* column = new QVBoxLayout(dialog);
  for (int i = 0; i < shape.groups; ++i) column->addWidget(new QGroupBox(QStringLiteral("Grupa")));
  AddSome<QLabel>(column, shape.labels);
  AddSome<QLineEdit>(column, shape.edits);
  AddSome<QPushButton>(column, shape.buttons);
  AddSome<QRadioButton>(column, shape.radios);
  AddSome<QCheckBox>(column, shape.checks);
  for (int i = 0; i < shape.combos; ++i) {
    auto* devices = new QComboBox;
    devices->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    devices->addItem(QStringLiteral("/dev/ttyS0"));
    devices->view();  // its list, as a filled list has it
    column->addWidget(devices);
  }
  AddArrows(column, shape.arrows);
  AddSome<QFrame>(column, shape.frames);
}

class Yardstick : public QMainWindow {
 public:
  explicit Yardstick(bool empty) {
    if (empty) return;
    QFont font = QApplication::font();
    font.setPixelSize(11);
    setFont(font);
    AddMenus();
    AddToolBar();
    AddCentre();
    AddStatusBar();
    for (const DialogShape& shape : Dialogs) AddDialog(this, shape);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMainWindow::showEvent(event);
    yelk::ReportStartupStage(yelk::StartupStage::Show);
  }
  void paintEvent(QPaintEvent* event) override {
    QMainWindow::paintEvent(event);
    yelk::ReportStartupStage(yelk::StartupStage::Paint);
  }

 private:
  void AddMenus() {
    const QIcon picture = Picture();
    QMenu* menu = nullptr;
    for (int commands : MenuCommands) {
      menu = menuBar()->addMenu(QStringLiteral("Menu"));
      for (int i = 0; i < commands; ++i) {
        if (i > 0) menu->addSeparator();
        menu->addAction(picture, QStringLiteral("Polecenie"));
      }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Ustawienie"))->setCheckable(true);
    menuBar()->addAction(QStringLiteral("About"));
    (new QMenu(this))->addAction(picture, QStringLiteral("Edycja"));
  }

  void AddToolBar() {
    QToolBar* bar = addToolBar(QString());
    bar->setMovable(false);
    bar->setFixedHeight(38);
    bar->setIconSize(QSize(16, 16));
    const QIcon picture = Picture();
    for (int i = 0; i < ToolButtons; ++i) {
      auto* button = new QToolButton;
      button->setText(QStringLiteral("Polecenie"));
      button->setIcon(picture);
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      button->setAutoRaise(true);
      button->setFixedSize(56, 30);
      bar->addWidget(button);
    }
  }

  void AddCentre() {
    auto* centre = new QWidget;
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setFixedHeight(35);
    auto* message = new QLineEdit(frame);
    message->setReadOnly(true);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setGeometry(8, 7, 449, 21);
    column->addWidget(frame);
    column->addWidget(Grid(), 1);
    auto* progress = new QProgressBar;
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setFixedHeight(16);
    column->addWidget(progress);
    setCentralWidget(centre);
  }

  QTableView* Grid() {
    auto* grid = new QTableView;
    grid->setModel(new ByteGrid);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->setColumnWidth(0, 48);
    for (int c = 1; c < ByteGrid::Columns - 1; ++c) grid->setColumnWidth(c, 16);
    grid->setColumnWidth(ByteGrid::Columns - 1, 149);
    return grid;
  }

  void AddStatusBar() {
    for (int width : PanelWidths) {
      auto* panel = new QLabel(QStringLiteral("Panel"));
      panel->setMinimumWidth(width);
      panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      statusBar()->addWidget(panel);
    }
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  yelk::StartStartupClock();
  QApplication app(argc, argv);
  const bool empty = argc > 1 && std::strcmp(argv[1], "--empty") == 0;
  Yardstick window(empty);
  window.resize(DesignSize);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window.move(screen->availableGeometry().center() - window.rect().center());
  window.show();
  return app.exec();
}
