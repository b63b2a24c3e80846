// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/chip_picture.h"

#include <QPainter>

namespace yelk {

namespace {

// Paints the chip in layers on a transparent pixmap: pins, then the body, then the marking, which
// the body would otherwise cover. Everything is placed relative to Body.
constexpr int Width = 96;
constexpr int Height = 150;
constexpr int PinsPerSide = 20;
constexpr QRect Body(22, 5, 52, 140);

void DrawPins(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xB8, 0xB8, 0xB8));
  // Whole pixels: 140 / 20 gives a pitch of 7, so each pin is 3 high and the first starts at y 6.
  const int pitch = Body.height() / PinsPerSide;
  for (int i = 0; i < PinsPerSide; ++i) {
    const int y = Body.top() + i * pitch + pitch / 4;
    painter.drawRect(Body.left() - 10, y, 10, pitch / 2);
    // QRect::right() is the last column inside, 73 here, so the pins start at 74.
    painter.drawRect(Body.right() + 1, y, 10, pitch / 2);
  }
}

void DrawBody(QPainter& painter) {
  painter.setPen(QColor(0x10, 0x10, 0x10));
  painter.setBrush(QColor(0x28, 0x28, 0x2C));
  painter.drawRect(Body);
  // The notch marks pin 1's end, as on the real package.
  painter.setBrush(QColor(0x50, 0x50, 0x56));
  // Angles are in sixteenths of a degree; half a turn from 180 degrees is the lower half, dipping
  // into the body.
  painter.drawChord(QRect(Body.center().x() - 8, Body.top() - 8, 16, 16), 180 * 16, 180 * 16);
  painter.drawEllipse(QPoint(Body.left() + 8, Body.top() + 14), 3, 3);
}

void DrawMarking(QPainter& painter) {
  painter.save();
  // Moved before turning, so the text turns about the body's centre.
  painter.translate(Body.center());
  painter.rotate(90);
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0xE0, 0xE0, 0xE0));
  painter.drawText(QRect(-60, -20, 120, 40), Qt::AlignCenter, QStringLiteral("8051 FLASH\nISP"));
  painter.restore();
}

}  // namespace

QPixmap ChipPicture() {
  QPixmap picture(Width, Height);
  // A new pixmap's contents are undefined until filled.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawPins(painter);
  DrawBody(painter);
  DrawMarking(painter);
  return picture;
}

}  // namespace yelk
