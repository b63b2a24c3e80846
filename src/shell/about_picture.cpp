// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_picture.h"

#include <QLinearGradient>
#include <QPainter>

namespace yelk {

namespace {

// Paints a chip package fed by a square wave over a vertical gradient. paintEvent lays down the
// ground, then the wave, then the chip, and both drawings take their place from one body
// rectangle. The helpers share the painter and leave their pen and brush set, so their order
// matters.
constexpr int PinCount = 12;  // pins drawn on each long side of the package

void DrawPins(QPainter& p, const QRect& body) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xB8, 0xB8, 0xC0));
  // Whole-number division: a body 100 wide gives a step of 8, and the pins start at x = 98, 106
  // and so on up to 186.
  const int step = body.width() / PinCount;
  for (int i = 0; i < PinCount; ++i) {
    const int x = body.left() + step / 2 + i * step - 2;
    p.drawRect(x, body.top() - 7, 5, 7);
    p.drawRect(x, body.bottom() + 1, 5, 7);
  }
}

void DrawChip(QPainter& p, const QRect& body) {
  DrawPins(p, body);
  // The pen is still the NoPen set by DrawPins, so the body and notch get no outline.
  p.setBrush(QColor(0x30, 0x30, 0x38));
  p.drawRoundedRect(body, 3, 3);
  p.setBrush(QColor(0x60, 0x60, 0x68));
  p.drawEllipse(QPoint(body.left() + 8, body.center().y()), 3, 3);  // pin-1 notch
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.drawText(body, Qt::AlignCenter, QStringLiteral("8051"));
}

// A square wave on the serial line from the left edge into the chip.
void DrawLine(QPainter& p, int y, int right) {
  p.setPen(QPen(QColor(0x1E, 0x6E, 0xC8), 2));
  QPolygon wave;
  int x = 6;
  bool high = true;
  for (int bit : {8, 8, 16, 8, 8, 8, 16}) {
    wave << QPoint(x, high ? y - 6 : y + 6);
    x += bit;
    wave << QPoint(x, high ? y - 6 : y + 6);
    high = !high;
  }
  // The seven widths add up to 72, so x ends at 78 with the last level high; this run carries that
  // level on to the chip.
  wave << QPoint(x, y - 6) << QPoint(right, y - 6);
  p.drawPolyline(wave);
}

}  // namespace

AboutPicture::AboutPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setFixedSize(209, 105);
}

void AboutPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(0xE8, 0xF1, 0xFB));
  sky.setColorAt(1, QColor(0xC6, 0xDB, 0xF2));
  p.fillRect(rect(), sky);
  const QRect body(96, 30, 100, 45);
  DrawLine(p, body.center().y(), body.left());
  DrawChip(p, body);
}

}  // namespace yelk
