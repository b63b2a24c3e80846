// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hex grid: the texts of its cells, what selecting a cell shows, and the
// widths it takes from the window.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "image/edit_dialog.h"
#include "image/grid_scale.h"
#include "image/image_sums.h"
#include "settings_file.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::WindowSession;

namespace {

// Puts `bytes` at the start of data row `row` (1 and up) and refreshes.
void WriteRow(TFormularz& w, int row, const QByteArray& bytes) {
  for (int i = 0; i < bytes.size(); ++i) w.Document().SetByte(std::size_t((row - 1) * 16 + i), std::uint8_t(bytes[i]));
}

void ClickCell(TFormularz& w, int column, int row) {
  const QModelIndex cell = Tablica(w)->model()->index(row - 1, column);
  Tablica(w)->scrollTo(cell);
  QTest::mouseClick(Tablica(w)->viewport(), Qt::LeftButton, {}, Tablica(w)->visualRect(cell).center());
}

// Where ink lies in a picture of one cell: the columns and rows that differ
// from the background.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
  bool Any() const { return right >= 0; }
};

// Paints the ASCII cell of data row 1, holding `bytes`, with the grid's own
// delegate into the middle band of an image three cells high, so that
// anything drawn above or below the cell shows.
struct AsciiCellPicture {
  QImage image;
  QRect cell;
  Ink ink;
};

AsciiCellPicture PaintAsciiCell(TFormularz& w, const QByteArray& bytes) {
  WriteRow(w, 1, bytes);
  const QModelIndex index = Tablica(w)->model()->index(0, 17);
  const QSize size(Tablica(w)->columnWidth(17), Tablica(w)->rowHeight(0));
  AsciiCellPicture picture;
  picture.cell = QRect(QPoint(0, size.height()), size);
  picture.image = QImage(size.width(), 3 * size.height(), QImage::Format_RGB32);
  const QColor background(Qt::white);
  picture.image.fill(background);
  {
    QPainter painter(&picture.image);
    QStyleOptionViewItem option;
    option.initFrom(Tablica(w)->viewport());
    option.font = Tablica(w)->font();
    option.rect = picture.cell;
    option.palette.setColor(QPalette::Text, Qt::black);
    painter.setFont(option.font);  // as the view sets it
    Tablica(w)->itemDelegate()->paint(&painter, option, index);
  }
  for (int y = 0; y < picture.image.height(); ++y)
    for (int x = 0; x < picture.image.width(); ++x) {
      if (picture.image.pixelColor(x, y) == background) continue;
      Ink& ink = picture.ink;
      if (!ink.Any()) ink = {x, x, y, y};
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return picture;
}

}  // namespace

class TestHexGrid : public QObject {
  Q_OBJECT
 private slots:
  void byteWrittenByTheEditDialog_data();
  void byteWrittenByTheEditDialog();
  void clearReachesHiddenBytes();
  void cellTexts_data();
  void cellTexts();
  void viewShowsModelTexts();
  void controlBytesDrawOnOneLine_data();
  void controlBytesDrawOnOneLine();
  void erasedRowIsDrawnWhole();
  void selection_data();
  void selection();
  void scale_data();
  void scale();
  void windowWidths_data();
  void windowWidths();
};

void TestHexGrid::cellTexts_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<QByteArray>("row1");  // bytes written at address 0
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("rows");
  const QByteArray none;
  QTest::newRow("corner") << 1 << none << 0 << 0 << "Adres" << 4097;
  QTest::newRow("first offset") << 1 << none << 1 << 0 << "00" << 4097;
  QTest::newRow("last offset") << 1 << none << 16 << 0 << "0F" << 4097;
  QTest::newRow("ASCII heading") << 1 << none << 17 << 0 << "ASCII" << 4097;
  QTest::newRow("first address") << 1 << none << 0 << 1 << " 00000" << 4097;
  QTest::newRow("32 KiB last address") << 3 << none << 0 << 2048 << " 07FF0" << 2049;
  QTest::newRow("64 KiB last address") << 1 << none << 0 << 4096 << " 0FFF0" << 4097;
  QTest::newRow("128 KiB last address, five digits") << 6 << none << 0 << 8192 << " 1FFF0" << 8193;
  QTest::newRow("128 KiB last byte") << 6 << none << 16 << 8192 << "FF" << 8193;
  QTest::newRow("zero byte") << 1 << QByteArray(16, '\0') << 7 << 1 << "00" << 4097;
  QTest::newRow("zero row as dots") << 1 << QByteArray(16, '\0') << 17 << 1 << QString(16, QLatin1Char('.')) << 4097;
  QTest::newRow("AB then zeros") << 1 << QByteArray("AB") + QByteArray(14, '\0') << 17 << 1
                                 << QStringLiteral("AB") + QString(16 - 2, QLatin1Char('.')) << 4097;
  QTest::newRow("erased row as dots above") << 1 << none << 17 << 1 << QString(16, QChar(0x02D9)) << 4097;
  QTest::newRow("upper-case hex") << 1 << QByteArray("\xAB") << 1 << 1 << "AB" << 4097;
  QTest::newRow("Windows-1250 letters") << 1 << QByteArray("\x8C\xB9\xEA\xB3") + QByteArray(12, '\0') << 17 << 1
                                        << QStringLiteral("Śąęł") + QString(12, QLatin1Char('.')) << 4097;
  QTest::newRow("control characters kept") << 1 << QByteArray("\x01\x1F") + QByteArray(14, '\0') << 17 << 1
                                           << QStringLiteral("\x01\x1F") + QString(14, QLatin1Char('.')) << 4097;
}

void TestHexGrid::cellTexts() {
  QFETCH(int, chip);
  QFETCH(QByteArray, row1);
  const QByteArray settings = SettingsFile(0, chip);
  WindowSession s(&settings);
  WriteRow(*s.window, 1, row1);
  QFETCH(int, column);
  QFETCH(int, row);
  QTEST(CellText((*s.window), column, row), "text");
  QTEST(GridRowCount((*s.window)), "rows");
}

// What the view shows is what CellText says: the header carries the fixed
// row, model column 0 the address column.
void TestHexGrid::viewShowsModelTexts() {
  WindowSession s;
  QAbstractItemModel* model = Tablica((*s.window))->model();
  QCOMPARE(model->rowCount() + 1, GridRowCount((*s.window)));
  QCOMPARE(model->columnCount(), 18);
  for (int c = 0; c < 18; ++c) QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), CellText((*s.window), c, 0));
  for (int c = 0; c < 18; ++c) QCOMPARE(model->index(4095, c).data().toString(), CellText((*s.window), c, 4096));
  QVERIFY(!Tablica((*s.window))->verticalHeader()->isVisible());
}

void TestHexGrid::controlBytesDrawOnOneLine_data() {
  QTest::addColumn<char>("control");
  QTest::newRow("line feed") << '\x0A';
  QTest::newRow("carriage return") << '\x0D';
  QTest::newRow("tab") << '\x09';
  QTest::newRow("0x01") << '\x01';
  QTest::newRow("0x1F") << '\x1F';
  QTest::newRow("DEL") << '\x7F';
  QTest::newRow("unassigned 0x81, a C1 control") << '\x81';
}

// The control byte shows as a glyph of its own where a space would show
// nothing, and the row stays on one line to its last character.
void TestHexGrid::controlBytesDrawOnOneLine() {
  QFETCH(char, control);
  WindowSession s;
  TFormularz& w = *s.window;
  const QByteArray letters("BCDEFGHIJKLMNO");
  const AsciiCellPicture withControl = PaintAsciiCell(w, "A" + QByteArray(1, control) + letters);
  QCOMPARE(CellText(w, 17, 1).at(1), QChar(uchar(control)));  // the text keeps the byte
  const AsciiCellPicture withSpace = PaintAsciiCell(w, "A " + letters);
  QVERIFY2(withControl.image != withSpace.image, "the control byte is drawn as nothing");
  QVERIFY(withControl.ink.top >= withControl.cell.top());
  QVERIFY(withControl.ink.bottom <= withControl.cell.bottom());
  const QFontMetrics metrics(Tablica(w)->font());
  QVERIFY2(withControl.ink.right >= metrics.horizontalAdvance(QStringLiteral("A") + QString::fromLatin1(letters)),
           "the characters after the control byte are not all drawn");
}

// An erased byte's dot above sits at the top of its glyph: all sixteen are
// drawn inside the cell, none cut at its top edge.
void TestHexGrid::erasedRowIsDrawnWhole() {
  WindowSession s;
  TFormularz& w = *s.window;
  const AsciiCellPicture erased = PaintAsciiCell(w, QByteArray(16, '\xFF'));
  QVERIFY(erased.ink.Any());
  QVERIFY(erased.ink.top > erased.cell.top());
  QVERIFY(erased.ink.bottom <= erased.cell.bottom());
  const QFontMetrics metrics(Tablica(w)->font());
  QVERIFY(erased.ink.right >= metrics.horizontalAdvance(QString(15, QChar(0x02D9))));
}

void TestHexGrid::selection_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("row");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QString>("tooltip");
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("current");
  QTest::addColumn<QString>("ascii");
  const QList<int> none;
  QTest::newRow("click column 16 row 1") << 1 << 16 << 1 << none << "0000F hex; 000015 dec " << "0000F" << "41"
                                         << "A";
  QTest::newRow("arrow right onto it") << 1 << 15 << 1 << QList<int>{Qt::Key_Right} << "0000F hex; 000015 dec "
                                       << "0000F" << "41" << "A";
  QTest::newRow("arrow down") << 1 << 1 << 1 << QList<int>{Qt::Key_Down} << "00010 hex; 000016 dec " << "00010"
                              << "00" << ".";
  QTest::newRow("0x1F, a zero byte") << 1 << 16 << 2 << none << "0001F hex; 000031 dec " << "0001F" << "00" << ".";
  QTest::newRow("last byte of 128 KiB") << 6 << 16 << 8192 << none << "1FFFF hex; 131071 dec " << "1FFFF" << "FF"
                                        << "˙";
  // The character column names no byte: the dialog keeps the last one.
  QTest::newRow("ASCII column") << 1 << 16 << 1 << QList<int>{Qt::Key_Right} << "ASCII" << "0000F" << "41" << "A";
  QTest::newRow("ASCII column of the last row") << 6 << 16 << 8192 << QList<int>{Qt::Key_Right} << "ASCII"
                                                << "1FFFF" << "FF" << "˙";
}

void TestHexGrid::selection() {
  QFETCH(int, chip);
  QFETCH(int, column);
  QFETCH(int, row);
  QFETCH(QList<int>, keys);
  const QByteArray settings = SettingsFile(0, chip);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  WriteRow(w, 2, QByteArray(16, '\0'));
  w.Document().SetByte(0x0F, 'A');
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  ClickCell(w, column, row);
  for (int key : keys) QTest::keyClick(Tablica(w), Qt::Key(key));
  QTEST(Tablica(w)->toolTip(), "tooltip");
  QTEST(Find<QLineEdit>(*EditDialog(w), "AdresEdit")->text(), "address");
  QTEST(Find<QLineEdit>(*EditDialog(w), "CurrentEdit")->text(), "current");
  QTEST(Find<QLineEdit>(*EditDialog(w), "CurrentAscii")->text(), "ascii");
  QVERIFY(!EditDialog(w)->isVisible());
}

void TestHexGrid::byteWrittenByTheEditDialog_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("byte");
  QTest::addColumn<QString>("rowText");  // the character cell of row 2
  const QString erased(16, QChar(0x02D9));
  QTest::newRow("zero: a dot in the row") << "00" << 0x00 << erased.left(2) + "." + erased.mid(3);
  QTest::newRow("0A") << "A" << 0x0A << erased.left(2) + QChar(0x0A) + erased.mid(3);
}

// "Wpisz": the byte's cell and its row's character cell, one update of that
// row, the sums; the grid's selection does not move.
void TestHexGrid::byteWrittenByTheEditDialog() {
  QFETCH(QString, typed);
  QFETCH(int, byte);
  QFETCH(QString, rowText);
  WindowSession s;
  TFormularz& w = *s.window;
  Tablica(w)->setCurrentIndex(Tablica(w)->model()->index(0, 1));
  Find<QLineEdit>(*EditDialog(w), "AdresEdit")->setText("00012");
  Find<QLineEdit>(*EditDialog(w), "NewEdit")->setText(typed);
  QSignalSpy changed(Tablica(w)->model(), &QAbstractItemModel::dataChanged);
  QTest::mouseClick(Find<QPushButton>(*EditDialog(w), "KlawiszSet"), Qt::LeftButton);
  QCOMPARE(CellText(w, 3, 2), QString::asprintf("%02X", byte));
  QCOMPARE(CellText(w, 17, 2), rowText);
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed[0][0].toModelIndex().row(), 1);
  QCOMPARE(changed[0][1].toModelIndex().row(), 1);
  QCOMPARE(Tablica(w)->currentIndex(), Tablica(w)->model()->index(0, 1));
  QCOMPARE(Panels(w)[1]->text(), QString::fromStdString(SumText(ComputeImageSums(Image(w)))));
}

// "Wyczyść": all 0x20000 bytes, the ones above a 32 KiB chip included.
void TestHexGrid::clearReachesHiddenBytes() {
  const QByteArray settings = SettingsFile(0, 3);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  for (std::uint32_t a : {0x0u, 0x7FFFu, 0x8000u, 0x1FFFFu}) w.Document().SetByte(a, 0x00);
  Run(w, "Clear1");
  QVERIFY(std::all_of(Image(w).Buffer.begin(), Image(w).Buffer.end(), [](std::uint8_t b) { return b == 0xFF; }));
  QCOMPARE(CellText(w, 1, 1), QStringLiteral("FF"));
  QCOMPARE(Panels(w)[1]->text(), QString::fromStdString(SumText(ComputeImageSums(Image(w)))));
  w.Document().SelectChip(6);
  QCOMPARE(CellText(w, 16, 8192), QStringLiteral("FF"));
}

// The widths Skalowanie gives at the design width and at 800 pixels; the
// tables of the pure formula and of the real window both start with them.
static void AddWidthRows() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("byteColumn");
  QTest::addColumn<int>("asciiColumn");
  QTest::addColumn<int>("messageLine");
  QTest::addColumn<int>("toolButton");
  QTest::newRow("design width") << 501 << 16 << 149 << 479 << 81;
  QTest::newRow("800") << 800 << 28 << 256 << 778 << 131;
}

void TestHexGrid::scale_data() {
  AddWidthRows();
  QTest::newRow("101: bytes vanish") << 101 << 0 << 5 << 79 << 15;
  QTest::newRow("96: ASCII column at 0") << 96 << 0 << 0 << 74 << 14;
  QTest::newRow("90: held at 0, not negative") << 90 << 0 << 0 << 68 << 13;
  QTest::newRow("62: byte formula negative") << 62 << 0 << 0 << 40 << 8;
  QTest::newRow("0") << 0 << 0 << 0 << 0 << 0;
}

void TestHexGrid::scale() {
  QFETCH(int, width);
  const GridScale s = ScaleForWidth(width);
  QCOMPARE(s.addressColumn, 50);
  QTEST(s.byteColumn, "byteColumn");
  QTEST(s.asciiColumn, "asciiColumn");
  QTEST(s.messageLine, "messageLine");
  QTEST(s.toolButton, "toolButton");
}

void TestHexGrid::windowWidths_data() {
  AddWidthRows();
}

// The window first shows at its design outer size; a resize runs Skalowanie,
// and the six buttons all fit.
void TestHexGrid::windowWidths() {
  QFETCH(int, width);
  WindowSession s;
  TFormularz& w = *s.window;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QTRY_COMPARE(w.frameGeometry().size(), QSize(501, 581));
  // The widths follow the outer width, frame included.
  w.resize(width - (w.frameGeometry().width() - w.width()), w.height());
  QTRY_COMPARE(w.frameGeometry().width(), width);
  QTRY_COMPARE(Tablica(w)->columnWidth(0), 50);
  QTEST(Tablica(w)->columnWidth(1), "byteColumn");
  QTEST(Tablica(w)->columnWidth(16), "byteColumn");
  QTEST(Tablica(w)->columnWidth(17), "asciiColumn");
  QTEST(Komunikat(w)->width(), "messageLine");
  for (QToolButton* tab : {Tab(w, 1), Tab(w, 2), Tab(w, 3), Tab(w, 4), Tab(w, 5), Tab(w, 6)}) {
    QTEST(tab->width(), "toolButton");
    QVERIFY2(tab->isVisible(), qPrintable(tab->objectName()));
  }
}

QTEST_MAIN(TestHexGrid)
#include "tst_hex_grid.moc"
