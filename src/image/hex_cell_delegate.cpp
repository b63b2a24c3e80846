// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/hex_cell_delegate.h"

#include <QPainter>

namespace yelk {

namespace {

// Draws a cell in two steps: paint fills the background and picks the text colour, then DrawText
// places the characters one by one. Both the measuring and the drawing loop take their glyphs from
// GlyphOf, which lays a character out on first use and caches it. The cache belongs to the single
// font in m_font, so paint must compare fonts before any text is drawn.
constexpr int TextIndent = 2;
constexpr char16_t ControlGlyph = 0x00B7;
constexpr float ControlAlpha = 0.6f;

bool IsControl(QChar c) { return c.category() == QChar::Other_Control; }

}  // namespace

// The reference points into the hash and holds only until the next insertion or clear, so use it
// before asking for another glyph.
const HexCellDelegate::Glyph& HexCellDelegate::GlyphOf(char16_t character) const {
  auto found = m_glyphs.find(character);
  if (found != m_glyphs.end()) return *found;
  Glyph glyph;
  const QString text(QChar{character});
  glyph.text.setText(text);
  glyph.text.setTextFormat(Qt::PlainText);
  glyph.text.setPerformanceHint(QStaticText::AggressiveCaching);
  glyph.text.prepare(QTransform(), m_font);
  glyph.advance = QFontMetricsF(m_font).horizontalAdvance(text);
  return *m_glyphs.insert(character, glyph);
}

// One character after the other on one line, vertically centred; control
// characters as dimmed dots. Clipped only when the text may pass an edge.
void HexCellDelegate::DrawText(QPainter* painter, const QRect& rect, const QString& text,
                               const QColor& color) const {
  const QFontMetricsF metrics(m_font);
  const qreal top = rect.top() + (rect.height() - metrics.height()) / 2;
  qreal x = rect.left();
  qreal width = 0;
  // Measures exactly what will be drawn, with the dot's advance for controls, so that save, clip
  // and restore are spent only on text that needs them.
  for (QChar c : text) width += GlyphOf(IsControl(c) ? ControlGlyph : c.unicode()).advance;
  // QRect::right() is left + width - 1, hence the + 1: for left 2 and width 14 the edge is 16, and
  // text 15 wide ends at 17 and is clipped.
  const bool clip = x + width > rect.right() + 1 || metrics.height() > rect.height();
  if (clip) {
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
  }
  QColor dimmed = color;
  dimmed.setAlphaF(ControlAlpha);
  bool dim = false;
  painter->setPen(color);
  for (QChar c : text) {
    // Characters starting beyond the edge cannot show, so the rest is skipped.
    if (x > rect.right()) break;
    const bool control = IsControl(c);
    if (control != dim) painter->setPen(control ? dimmed : color);
    dim = control;
    const Glyph& glyph = GlyphOf(control ? ControlGlyph : c.unicode());
    painter->drawStaticText(QPointF(x, top), glyph.text);
    x += glyph.advance;
  }
  if (clip) painter->restore();
}

void HexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Cached layouts and advances are valid for one font only.
  if (option.font != m_font) {
    m_font = option.font;
    m_glyphs.clear();
  }
  const bool selected = option.state & QStyle::State_Selected;
  const QVariant background = index.data(Qt::BackgroundRole);
  // Selection wins over the model's own background; with neither, nothing is filled.
  if (selected)
    painter->fillRect(option.rect, option.palette.highlight());
  else if (background.isValid())
    painter->fillRect(option.rect, background.value<QBrush>());
  const QVariant foreground = index.data(Qt::ForegroundRole);
  const QColor color = selected               ? option.palette.color(QPalette::HighlightedText)
                       : foreground.isValid() ? foreground.value<QBrush>().color()
                                              : option.palette.color(QPalette::Text);
  // The model's own text: a view's item text has its line feeds made line
  // separators, which break the line even in single-line drawing.
  DrawText(painter, option.rect.adjusted(TextIndent, 0, 0, 0), index.data(Qt::DisplayRole).toString(), color);
}

}  // namespace yelk
