#pragma once
// Paints a grid cell as a plain string grid does: the text two pixels in from
// the left, clipped at the cell's edge, never elided. The byte columns are
// only 16 pixels wide at the design width; the default item painting would
// pad and elide their two digits away.
#include <QStyledItemDelegate>

namespace yelk {

class HexCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace yelk
