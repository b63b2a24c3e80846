// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "image/grid_scale.h"
#include "image/hex_cell_delegate.h"
#include "image/hex_grid_layout.h"
#include "image/hex_grid_model.h"
#include "image/image_sums.h"
#include "link/engine.h"
#include "shell/header_style.h"
#include "shell/startup_clock.h"
#include "shell/status_panel.h"
#include "shell/window_engine_view.h"
#include "ui/dialog_fields.h"
#include "ui/window_font.h"

namespace yelk {

namespace {

constexpr QSize DesignSize(501, 581);
constexpr int PanelWidths[5] = {100, 130, 70, 105, 40};
constexpr int RowHeight = 16;

}  // namespace

TFormularz::TFormularz(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), m_settingsPath(settingsPath) {
  setObjectName(QStringLiteral("Formularz"));
  setWindowTitle(QString::fromUtf8(text::AppTitle));
  setFont(WindowFont());
  setAcceptDrops(true);
  CreateControls();
  CreateMenus();
  CreateToolBar();
  CreatePort();
  CreateEngine();
  FormCreate();
  // The handlers reach the secondary windows, so those exist before any
  // command is connected.
  CreateSecondaryWindows();
  ConnectCommands();
  resize(DesignSize);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TFormularz::~TFormularz() = default;

void TFormularz::CreateControls() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(CreateMessageLine());
  CreateGrid();
  column->addWidget(Tablica, 1);
  Progress = new QProgressBar;
  Progress->setObjectName(QStringLiteral("Progress"));
  Progress->setRange(0, 1000);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  Progress->setFixedHeight(16);
  column->addWidget(Progress);
  setCentralWidget(central);
  CreateStatusBar();
}

QWidget* TFormularz::CreateMessageLine() {
  Bevel1 = new QFrame;
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bevel1->setFixedHeight(35);
  Komunikat = new QLineEdit(Bevel1);
  Komunikat->setObjectName(QStringLiteral("Komunikat"));
  Komunikat->setReadOnly(true);
  Komunikat->setFocusPolicy(Qt::NoFocus);
  // A file dropped on the message line is for the window, which opens it.
  Komunikat->setAcceptDrops(false);
  QFont bold = Komunikat->font();
  bold.setBold(true);
  Komunikat->setFont(bold);
  UseTooltipBackground(Komunikat);
  // Placed by hand: Skalowanie sets its width from the window's.
  Komunikat->setGeometry(8, 7, 449, 21);
  return Bevel1;
}

void TFormularz::CreateGrid() {
  Tablica = new QTableView;
  Tablica->setObjectName(QStringLiteral("Tablica"));
  m_grid = new HexGridModel(Image, this);
  Tablica->setModel(m_grid);
  Tablica->setSelectionMode(QAbstractItemView::SingleSelection);
  Tablica->setSelectionBehavior(QAbstractItemView::SelectItems);
  Tablica->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tablica->setTabKeyNavigation(false);
  Tablica->setWordWrap(false);
  Tablica->setCornerButtonEnabled(false);
  Tablica->setContextMenuPolicy(Qt::CustomContextMenu);
  Tablica->setItemDelegate(new HexCellDelegate(Tablica));
  // The condensed cut of the same face, where there is one, leaves a gap
  // between the two-digit cells of the 16-pixel byte columns.
  QFont gridFont = Tablica->font();
  gridFont.setStretch(QFont::Condensed);
  Tablica->setFont(gridFont);
  UseTooltipBackground(Tablica);
  QHeaderView* rows = Tablica->verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(0);
  rows->setDefaultSectionSize(RowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* columns = Tablica->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Fixed);
  columns->setMinimumSectionSize(0);
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setFixedHeight(RowHeight + 1);
  // Narrow sections: clip the headings rather than elide them, with the
  // small indent of the cells below.
  columns->setTextElideMode(Qt::ElideNone);
  auto* headerStyle = new HeaderStyle;
  headerStyle->setParent(columns);
  columns->setStyle(headerStyle);
  Tablica->viewport()->installEventFilter(this);
}

void TFormularz::CreateStatusBar() {
  StatusBar = new QStatusBar;
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  for (int i = 0; i < 5; ++i) {
    auto* panel = new StatusPanel(PanelWidths[i]);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar->addWidget(panel);
    Panels[std::size_t(i)] = panel;
  }
  setStatusBar(StatusBar);
}

void TFormularz::SelectDevice(int index) { Panels[0]->setText(QString::fromUtf8(Image.SelectDevice(index))); }

void TFormularz::SumaCRC() {
  const ImageSums sums = ComputeImageSums(Image);
  Panels[1]->setText(QString::fromStdString(SumText(sums)));
  Panels[2]->setText(QString::fromStdString(CrcText(sums)));
}

void TFormularz::LayoutGrid() {
  m_grid->Layout();
  // A model reset forgets the column widths and the selection: put back the
  // widths, and select the first byte as a fresh grid does, quietly.
  Skalowanie();
  const QSignalBlocker quiet(Tablica->selectionModel());
  Tablica->setCurrentIndex(m_grid->CellIndex(1, 1));
}

void TFormularz::RefreshGrid() {
  m_grid->Refresh();
  SumaCRC();
}

QString TFormularz::CellText(int column, int row) const { return m_grid->CellText(column, row); }

int TFormularz::GridRowCount() const { return m_grid->GridRowCount(); }

void TFormularz::Skalowanie() {
  const GridScale scale = ScaleForWidth(frameGeometry().width());
  Tablica->setColumnWidth(HexGridLayout::AddressColumn, scale.addressColumn);
  for (int c = 1; c <= int(HexGridLayout::BytesPerRow); ++c) Tablica->setColumnWidth(c, scale.byteColumn);
  Tablica->setColumnWidth(HexGridLayout::AsciiColumn, scale.asciiColumn);
  Komunikat->resize(scale.messageLine, Komunikat->height());
  for (QToolButton* tab : m_tabs) tab->setFixedWidth(scale.toolButton);
}

void TFormularz::FormResize() { Skalowanie(); }

void TFormularz::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

// The design size is the outer size; the frame is known once the window is
// shown, so the first showing takes it off the client area.
void TFormularz::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  ReportStartupStage(StartupStage::Show);
  if (m_sizedToFrame) return;
  m_sizedToFrame = true;
  const QSize frame = frameGeometry().size() - size();
  if (frame != QSize(0, 0)) resize(DesignSize - frame);
}

// The first painting is when the user sees the window: the end of start-up.
void TFormularz::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  ReportStartupStage(StartupStage::Paint);
}

void TFormularz::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

// Mouse releases and double clicks on the grid, and its tooltip: one text for
// the whole grid, set by the last selection.
bool TFormularz::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Tablica->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        TablicaClick();
        break;
      case QEvent::MouseButtonDblClick:
        TablicaDblClick();
        break;
      case QEvent::ToolTip:
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Tablica->toolTip(), Tablica);
        return true;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// QMainWindow offers a menu on a right click on the menu bar that hides the
// toolbar; no command may ever be hidden, so there is no such menu.
QMenu* TFormularz::createPopupMenu() { return nullptr; }

void TFormularz::Trace(const char* handler) { emit HandlerCalled(QString::fromLatin1(handler)); }

}  // namespace yelk
