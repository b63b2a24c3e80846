// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <vector>

namespace yelk::report {

namespace {

// Prints a report outline to PDF through a QTextDocument. ReportPdf sets up the writer and the
// document, collects the chart pictures, then walks the sections again and lets PdfText append
// headings, paragraphs, tables and chart marks at one cursor. A chart is in the text as a single
// placeholder character carrying an index; during layout and painting Qt asks ChartHandler for its
// size and its drawing. Both walks must therefore meet the charts in the same order, and the
// handler must be registered and alive until printing is done.
constexpr int ChartObject = QTextFormat::UserObject + 1;
// The property on a placeholder that holds its index into the handler's pictures. Qt leaves the
// numbers from UserProperty on to applications, as it does those from UserObject.
constexpr int ChartIndex = QTextFormat::UserProperty + 1;
// A4 in points, and the margins.
constexpr double PageWidth = 595.0, PageHeight = 842.0, Margin = 34;
constexpr double BodyPoints = 9;

// Draws the outline's charts where the text holds their marks.
class ChartHandler : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  // `width`: the text's, in the document's units.
  ChartHandler(std::vector<const ChartPicture*> charts, double width) : m_charts(std::move(charts)), m_width(width) {}
  // A chart takes the full text width and keeps its proportions: a picture of 600 by 200 in a text
  // 900 wide is 300 high. The picture's width must not be zero.
  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
    const QSizeF size = m_charts[std::size_t(format.intProperty(ChartIndex))]->Size();
    return QSizeF(m_width, m_width * size.height() / size.width());
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
    m_charts[std::size_t(format.intProperty(ChartIndex))]->Draw(*painter, rect);
  }

 private:
  // Borrowed from the outline's shared pointers: the outline has to outlive the handler.
  std::vector<const ChartPicture*> m_charts;
  double m_width;
};

QTextCharFormat Type(double points, bool bold = false, const QColor& colour = Qt::black) {
  QTextCharFormat format;
  format.setFontPointSize(points);
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  format.setForeground(colour);
  return format;
}

// Writes the outline into a document. The layout takes the lengths of the
// formats (margins, padding, borders) as pixels at 96 a inch, whatever its
// paint device: `units` of them a point.
class PdfText {
 public:
  PdfText(QTextDocument& document, double units) : m_cursor(&document), m_units(units) {}

  // Writes into the empty block every new document starts with, so it has to be called before
  // anything else; a block inserted here would leave a blank line on top.
  void Title(const std::string& text) { m_cursor.insertText(QString::fromStdString(text), Type(15, true)); }
  // The margins grow with the type size: at 12 points and 96/72 units a point, 12.8 above and 4.8
  // below.
  void Heading(const std::string& text, double points, bool newPage) {
    QTextBlockFormat block;
    block.setTopMargin(points * 0.8 * m_units);
    block.setBottomMargin(points * 0.3 * m_units);
    if (newPage) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_cursor.insertBlock(block, Type(points, true));
    m_cursor.insertText(QString::fromStdString(text));
  }
  void Paragraph(const std::string& text, bool bold = false) {
    QTextBlockFormat block;
    block.setBottomMargin(3 * m_units);
    m_cursor.insertBlock(block, Type(BodyPoints, bold));
    m_cursor.insertText(QString::fromStdString(text));
  }
  void Table(const ReportTable& table);
  void Chart(const ReportBlock& block, int index);

 private:
  QTextCursor m_cursor;
  double m_units;
};

// Starts its own heading, without the title's trailing colon, and then fills a grid one row higher
// than the data, for the heads. The table needs at least one column, and a kind for each of them.
void PdfText::Table(const ReportTable& table) {
  std::string title = table.title;
  if (!title.empty() && title.back() == ':') title.pop_back();
  Heading(title, BodyPoints + 1, false);
  QTextTableFormat format;
  // Makes Qt repeat the first row on each page the table crosses.
  format.setHeaderRowCount(1);
  format.setCellPadding(3 * m_units);
  format.setCellSpacing(0);
  format.setBorder(0.5 * m_units);
  format.setBorderBrush(QColor(0xbd, 0xbd, 0xbd));
  format.setBorderCollapse(true);
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  format.setBottomMargin(6 * m_units);
  QTextTable* cells = m_cursor.insertTable(int(table.rows.size()) + 1, int(table.heads.size()), format);
  const auto put = [&](int row, std::size_t column, const std::string& text, bool bold) {
    // Each cell is written through a cursor of its own, so m_cursor does not move while the table
    // is filled.
    QTextCursor cell = cells->cellAt(row, int(column)).firstCursorPosition();
    QTextBlockFormat alignment;
    alignment.setAlignment(table.columns[column] == Column::Number ? Qt::AlignRight : Qt::AlignLeft);
    cell.setBlockFormat(alignment);
    cell.insertText(QString::fromStdString(text.empty() ? "-" : text), Type(BodyPoints - 0.5, bold));
  };
  for (std::size_t column = 0; column < table.heads.size(); ++column) put(0, column, table.heads[column], true);
  for (std::size_t row = 0; row < table.rows.size(); ++row)
    for (std::size_t column = 0; column < table.rows[row].size(); ++column)
      put(int(row) + 1, column, table.rows[row][column], false);
  // insertTable leaves m_cursor in the first cell. Without this step the next heading would be
  // written inside the table.
  m_cursor.movePosition(QTextCursor::End);
}

// `index` is the chart's place in the handler's list, not in its section.
void PdfText::Chart(const ReportBlock& block, int index) {
  Paragraph(block.text, true);
  QTextBlockFormat keep;
  keep.setBottomMargin(2 * m_units);
  m_cursor.insertBlock(keep);
  QTextCharFormat mark;
  mark.setObjectType(ChartObject);
  mark.setProperty(ChartIndex, index);
  // The object replacement character stands for the whole picture; its format's object type is
  // what leads Qt to the registered handler.
  m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), mark);
  keep.setBottomMargin(8 * m_units);
  m_cursor.insertBlock(keep, Type(BodyPoints - 1));
  for (const LegendEntry& entry : block.legend) {
    // U+25A0 is a filled square: printed in the series' colour, it is the legend's swatch.
    m_cursor.insertText(QString(QChar(0x25A0)) + ' ', Type(BodyPoints, false, entry.colour));
    m_cursor.insertText(QString::fromStdString(entry.name) + "    ", Type(BodyPoints - 1));
  }
}

}  // namespace

// The document is laid out in the writer's own units, so that its points
// are the paper's.
QByteArray ReportPdf(const ReportOutline& outline) {
  // The order of these locals matters: they are destroyed in reverse, so the document goes before
  // the writer it measures with, and the writer before the buffer it writes to.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QPdfWriter writer(&bytes);
  writer.setTitle(QString::fromStdString(outline.title));
  writer.setCreator(QStringLiteral("Yelk ISP"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point));
  // The writer's dots per point, for the lengths given to the document directly: the page size and
  // the charts' width. PdfText gets 96/72 instead, for the lengths in formats.
  const double units = writer.resolution() / 72.0;
  QTextDocument document;
  document.documentLayout()->setPaintDevice(&writer);
  // The writer's page layout has the margins already; the document's default margin would add to
  // them.
  document.setDocumentMargin(0);
  // The area inside the margins, 527 by 774 points. With a page size set, print() keeps this
  // pagination instead of making its own.
  document.setPageSize(QSizeF((PageWidth - 2 * Margin) * units, (PageHeight - 2 * Margin) * units));
  QFont body(QStringLiteral("DejaVu Sans"));
  body.setPointSizeF(BodyPoints);
  document.setDefaultFont(body);
  std::vector<const ChartPicture*> charts;
  for (const ReportSection& section : outline.sections)
    for (const ReportBlock& block : section.blocks)
      if (block.kind == ReportBlock::Kind::Chart) charts.push_back(block.chart.get());
  ChartHandler handler(charts, (PageWidth - 2 * Margin) * units);
  document.documentLayout()->registerHandler(ChartObject, &handler);

  PdfText text(document, 96.0 / 72.0);
  text.Title(outline.title);
  int chart = 0;
  bool first = true;
  for (const ReportSection& section : outline.sections) {
    // The first section follows the title on its page; each later one begins a new page.
    text.Heading(section.heading, 12, !first);
    first = false;
    for (const ReportBlock& block : section.blocks) {
      switch (block.kind) {
        case ReportBlock::Kind::Paragraph: text.Paragraph(block.text); break;
        case ReportBlock::Kind::Table: text.Table(block.table); break;
        case ReportBlock::Kind::Chart: text.Chart(block, chart++); break;
      }
    }
  }
  document.print(&writer);
  bytes.close();
  return bytes.data();
}

}  // namespace yelk::report

#include "report_pdf.moc"
