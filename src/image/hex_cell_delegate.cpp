#include "image/hex_cell_delegate.h"

#include <QPainter>

namespace yelk {

namespace {
constexpr int TextIndent = 2;
}

void HexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  const bool selected = cell.state & QStyle::State_Selected;
  if (selected)
    painter->fillRect(cell.rect, cell.palette.highlight());
  else if (cell.backgroundBrush.style() != Qt::NoBrush)
    painter->fillRect(cell.rect, cell.backgroundBrush);
  painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(cell.rect.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    cell.text);
}

}  // namespace yelk
