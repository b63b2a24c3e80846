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
#include "image/image_document.h"
#include "image/image_sums.h"
#include "link/engine.h"
#include "link/user_config_voice.h"
#include "shell/header_style.h"
#include "shell/startup_clock.h"
#include "shell/status_panel.h"
#include "shell/window_engine_view.h"
#include "station/station_window.h"
#include "ui/dialog_fields.h"
#include "ui/window_font.h"

namespace yelk {

namespace {

constexpr QSize DesignSize(501, 581);
constexpr int RowHeight = 16;

}  // namespace

TFormularz::TFormularz(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), m_settingsPath(settingsPath) {
  setObjectName(QStringLiteral("Formularz"));
  setWindowTitle(QString::fromUtf8(text::AppTitle));
  setFont(WindowFont());
  setAcceptDrops(true);
  SpeakForUserConfig();
  m_document = new ImageDocument(this);
  CreateControls();
  CreateMenus();
  CreateToolBar();
  CreatePort();
  CreateEngine();
  FollowDocument();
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
  column->addWidget(m_grid, 1);
  m_progress = new QProgressBar;
  m_progress->setObjectName(QStringLiteral("Progress"));
  m_progress->setRange(0, ProgressFull);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_progress->setFixedHeight(16);
  column->addWidget(m_progress);
  setCentralWidget(central);
  CreateStatusBar();
}

QWidget* TFormularz::CreateMessageLine() {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("Bevel1"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setFixedHeight(35);
  m_message = new QLineEdit(frame);
  m_message->setObjectName(QStringLiteral("Komunikat"));
  m_message->setReadOnly(true);
  m_message->setFocusPolicy(Qt::NoFocus);
  // A file dropped on the message line is for the window, which opens it.
  m_message->setAcceptDrops(false);
  QFont bold = m_message->font();
  bold.setBold(true);
  m_message->setFont(bold);
  UseTooltipBackground(m_message);
  // Placed by hand: ScaleToWidth sets its width from the window's.
  m_message->setGeometry(8, 7, 449, 21);
  return frame;
}

void TFormularz::CreateGrid() {
  m_grid = new QTableView;
  m_grid->setObjectName(QStringLiteral("Tablica"));
  m_gridModel = new HexGridModel(m_document->Image(), this);
  m_grid->setModel(m_gridModel);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setTabKeyNavigation(false);
  m_grid->setWordWrap(false);
  m_grid->setCornerButtonEnabled(false);
  m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
  m_grid->setItemDelegate(new HexCellDelegate(m_grid));
  // The condensed cut of the same face, where there is one, leaves a gap
  // between the two-digit cells of the 16-pixel byte columns.
  QFont gridFont = m_grid->font();
  gridFont.setStretch(QFont::Condensed);
  m_grid->setFont(gridFont);
  UseTooltipBackground(m_grid);
  QHeaderView* rows = m_grid->verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(0);
  rows->setDefaultSectionSize(RowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* columns = m_grid->horizontalHeader();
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
  m_grid->viewport()->installEventFilter(this);
}

void TFormularz::CreateStatusBar() {
  auto* statusBar = new QStatusBar;
  statusBar->setObjectName(QStringLiteral("StatusBar"));
  constexpr int widths[PanelCount] = {100, 130, 70, 105, 40};
  for (std::size_t i = 0; i < PanelCount; ++i) {
    auto* panel = new StatusPanel(widths[i]);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar->addWidget(panel);
    m_panels[i] = panel;
  }
  setStatusBar(statusBar);
}

// The document announces every change; the grid and the sums follow it
// here, whoever made the change (the edit and fill dialogs follow its chip
// themselves).
void TFormularz::FollowDocument() {
  connect(m_document, &ImageDocument::BytesChanged, this, &TFormularz::BytesChanged);
  connect(m_document, &ImageDocument::ChipChanged, this, &TFormularz::ChipChanged);
}

void TFormularz::ChipChanged() {
  m_panels[ChipPanel]->setText(QString::fromUtf8(DeviceAt(m_document->Image().DeviceIndex).statusText));
  LayoutGrid();
  ShowSums();
}

void TFormularz::BytesChanged(std::uint32_t first, std::uint32_t last) {
  m_gridModel->RefreshRange(first, last);
  ShowSums();
}

void TFormularz::ShowSums() {
  const ImageSums sums = ComputeImageSums(m_document->Image());
  m_panels[SumPanel]->setText(QString::fromStdString(SumText(sums)));
  m_panels[CrcPanel]->setText(QString::fromStdString(CrcText(sums)));
}

void TFormularz::LayoutGrid() {
  m_gridModel->Layout();
  // A model reset forgets the column widths and the selection: put back the
  // widths, and select the first byte as a fresh grid does, quietly.
  ScaleToWidth();
  const QSignalBlocker quiet(m_grid->selectionModel());
  m_grid->setCurrentIndex(m_gridModel->CellIndex(1, 1));
}

void TFormularz::ScaleToWidth() {
  const GridScale scale = ScaleForWidth(frameGeometry().width());
  m_grid->setColumnWidth(HexGridLayout::AddressColumn, scale.addressColumn);
  for (int c = 1; c <= int(HexGridLayout::BytesPerRow); ++c) m_grid->setColumnWidth(c, scale.byteColumn);
  m_grid->setColumnWidth(HexGridLayout::AsciiColumn, scale.asciiColumn);
  m_message->resize(scale.messageLine, m_message->height());
  for (QToolButton* tab : m_tabs) tab->setFixedWidth(scale.toolButton);
}

void TFormularz::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ScaleToWidth();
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

// A station with a round running asks first; it goes with this window.
void TFormularz::closeEvent(QCloseEvent* event) {
  if (m_station && m_station->RoundRunning() && !m_station->close()) return event->ignore();
  FormClose();
  event->accept();
}

// Mouse releases and double clicks on the grid, and its tooltip: one text for
// the whole grid, set by the last selection.
bool TFormularz::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grid->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        GridCellChosen();
        break;
      case QEvent::MouseButtonDblClick:
        GridCellOpened();
        break;
      case QEvent::ToolTip:
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_grid->toolTip(), m_grid);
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
