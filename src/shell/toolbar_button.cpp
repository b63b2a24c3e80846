// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/toolbar_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace yelk {

namespace {
constexpr int PictureTop = 1;
constexpr int PictureSize = 16;
}  // namespace

void ToolBarButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Flat: the frame shows only under the mouse or while pressed.
  if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
    p.drawPrimitive(QStyle::PE_PanelButtonTool, option);
  const int shift = isDown() ? 1 : 0;
  const QPixmap picture = icon().pixmap(PictureSize, PictureSize);
  p.drawPixmap((width() - PictureSize) / 2 + shift, PictureTop + shift, picture);
  const QRect caption(shift, PictureTop + PictureSize + shift, width(), height() - PictureTop - PictureSize);
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}

}  // namespace yelk
