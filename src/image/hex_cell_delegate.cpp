#include "image/hex_cell_delegate.h"

#include <QPainter>
#include <algorithm>

namespace yelk {

namespace {

constexpr int TextIndent = 2;
constexpr QChar ControlGlyph(0x00B7);
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

bool IsControl(QChar c) { return c.category() == QChar::Other_Control; }

// Draws `text` from the left of `rect`, its control characters as dimmed
// glyphs: runs of one kind, one after the other on the same line.
void DrawWithControlGlyphs(QPainter* painter, const QRect& rect, const QString& text, const QColor& color) {
  QColor dimmed = color;
  dimmed.setAlphaF(0.6f);
  const QFontMetrics metrics = painter->fontMetrics();
  int x = rect.left();
  for (qsizetype i = 0; i < text.size() && x < rect.right();) {
    const bool control = IsControl(text[i]);
    qsizetype end = i + 1;
    while (end < text.size() && IsControl(text[end]) == control) ++end;
    const QString run = control ? QString(end - i, ControlGlyph) : text.mid(i, end - i);
    painter->setPen(control ? dimmed : color);
    painter->drawText(QRect(x, rect.top(), rect.right() - x + 1, rect.height()), TextFlags, run);
    x += metrics.horizontalAdvance(run);
    i = end;
  }
}

}  // namespace

void HexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  const bool selected = cell.state & QStyle::State_Selected;
  if (selected)
    painter->fillRect(cell.rect, cell.palette.highlight());
  else if (cell.backgroundBrush.style() != Qt::NoBrush)
    painter->fillRect(cell.rect, cell.backgroundBrush);
  const QColor color = cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  const QRect textRect = cell.rect.adjusted(TextIndent, 0, 0, 0);
  // The model's own text: the option's has its line feeds made line
  // separators, which break the line even in single-line drawing.
  const QString text = index.data(Qt::DisplayRole).toString();
  painter->save();
  painter->setFont(cell.font);
  if (std::none_of(text.cbegin(), text.cend(), IsControl)) {
    painter->setPen(color);
    painter->drawText(textRect, TextFlags, text);
  } else {
    DrawWithControlGlyphs(painter, textRect, text, color);
  }
  painter->restore();
}

}  // namespace yelk
