// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints a grid cell as a plain string grid does: the text two pixels in from
// the left, on one line, clipped at the cell's edge, never elided. The byte
// columns are only 16 pixels wide at the design width; the default item
// painting would pad and elide their two digits away.
//
// A control character (0x01-0x1F, 0x7F, or a C1 control the code page leaves
// unassigned) has no glyph of its own and a line feed would break the row:
// each is drawn as a dimmed middle dot (U+00B7), while the cell's text keeps
// the byte.
//
// A full repaint of the rows in sight is some five hundred cells, after every
// fill, load or clear: each character is laid out once per font and kept
// (QStaticText), and a cell is drawn from its model text alone, without the
// general item option the styled delegate would assemble for it.
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace yelk {

class HexCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct Glyph {
    QStaticText text;
    qreal advance = 0;
  };
  const Glyph& GlyphOf(char16_t character) const;
  void DrawText(QPainter* painter, const QRect& rect, const QString& text, const QColor& color) const;

  mutable QFont m_font;  // the font the glyphs were laid out in
  mutable QHash<char16_t, Glyph> m_glyphs;
};

}  // namespace yelk
