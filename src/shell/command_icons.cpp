// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace yelk {

namespace {

// Draws each command's icon into a transparent 16 x 16 pixmap. CommandIcon picks one of four group
// functions by the picture's place in the enum, and these build on the shared shapes Page,
// ChipBody and Arrow. Each drawing sets the pen and brush it needs, because the shapes leave
// theirs behind in the painter.
constexpr int Size = 16;
const QColor Ink(0x30, 0x30, 0x30);

void Page(QPainter& p, QColor fill) {
  p.setPen(Ink);
  p.setBrush(fill);
  // An outline one pixel wide makes drawRect cover one pixel more each way: columns 3 to 13 and
  // rows 1 to 14.
  p.drawRect(3, 1, 10, 13);
}

void ChipBody(QPainter& p, QColor fill) {
  p.setPen(Ink);
  // Pins stand at x = 4, 7 and 10, and they stop at rows 3 and 12, next to the body's outline on
  // rows 4 and 11.
  for (int x = 4; x <= 11; x += 3) {
    p.drawLine(x, 1, x, 3);
    p.drawLine(x, 12, x, 14);
  }
  p.setBrush(fill);
  p.drawRect(2, 4, 11, 7);
}

void Arrow(QPainter& p, QColor color, QPointF tip, bool down) {
  // The base lies four pixels from the tip, above it when pointing down. Program's tip (7.5, 9)
  // gives a base from (3.5, 5) to (11.5, 5).
  const qreal dy = down ? -4 : 4;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF{tip, tip + QPointF(-4, dy), tip + QPointF(4, dy)});
}

void DrawFileCommand(QPainter& p, Picture picture) {
  // Here and in the next two functions the default branch draws the group's last picture, so a
  // value added to the enum range without a case of its own would silently look like that one.
  switch (picture) {
    case Picture::Open:
      p.setPen(Ink);
      p.setBrush(QColor(0xF2, 0xC8, 0x4B));
      p.drawPolygon(QPolygon{{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 13}, {1, 13}});
      break;
    case Picture::Save:
      p.setPen(Ink);
      p.setBrush(QColor(0x3A, 0x6E, 0xB5));
      p.drawRect(1, 1, 13, 13);
      p.fillRect(4, 2, 7, 5, Qt::white);
      p.fillRect(5, 10, 5, 4, QColor(0xC0, 0xC0, 0xC0));
      break;
    default:  // Exit: a door with an arrow leaving it
      p.setPen(Ink);
      p.setBrush(QColor(0xA0, 0x6A, 0x3C));
      p.drawRect(2, 1, 7, 13);
      p.setPen(QPen(QColor(0xC8, 0x28, 0x28), 2));
      p.drawLine(8, 8, 14, 8);
      Arrow(p, QColor(0xC8, 0x28, 0x28), {15.5, 8}, false);
      break;
  }
}

void DrawBufferCommand(QPainter& p, Picture picture) {
  switch (picture) {
    case Picture::Edit:
      Page(p, Qt::white);
      p.setPen(QPen(QColor(0xC8, 0x78, 0x1E), 2));
      p.drawLine(6, 11, 13, 4);
      break;
    case Picture::Fill:
      Page(p, QColor(0x5A, 0x9B, 0xD5));
      break;
    default:  // Clear
      Page(p, Qt::white);
      break;
  }
}

void DrawChipCommand(QPainter& p, Picture picture) {
  const QColor green(0x2E, 0x9E, 0x3E), red(0xC8, 0x28, 0x28);
  switch (picture) {
    case Picture::Program:
      ChipBody(p, QColor(0x50, 0x50, 0x58));
      Arrow(p, green, {7.5, 9}, true);
      break;
    case Picture::Verify:
      ChipBody(p, QColor(0x50, 0x50, 0x58));
      p.setPen(QPen(green, 2));
      p.drawPolyline(QPolygon{{4, 7}, {7, 10}, {12, 5}});
      break;
    case Picture::Erase:
      ChipBody(p, Qt::white);
      p.setPen(QPen(red, 2));
      p.drawLine(5, 5, 10, 10);
      p.drawLine(10, 5, 5, 10);
      break;
    case Picture::Blank:
      ChipBody(p, Qt::white);
      break;
    case Picture::Abort:
      p.setPen(Qt::NoPen);
      p.setBrush(red);
      p.drawEllipse(1, 1, 14, 14);
      // The square spans 5 to 11 both ways, which centres it on (8, 8), the middle of the disc.
      p.fillRect(5, 5, 6, 6, Qt::white);
      break;
    default:  // Execute
      p.setPen(Qt::NoPen);
      p.setBrush(green);
      p.drawPolygon(QPolygon{{3, 1}, {14, 8}, {3, 15}});
      break;
  }
}

void DrawSetupCommand(QPainter& p, Picture picture) {
  if (picture == Picture::Device) {
    ChipBody(p, QColor(0x50, 0x50, 0x58));
    return;
  }
  // Port: a nine-pin connector.
  p.setPen(Ink);
  p.setBrush(QColor(0xB0, 0xB0, 0xB8));
  p.drawPolygon(QPolygon{{1, 4}, {14, 4}, {12, 11}, {3, 11}});
  p.setBrush(Ink);
  for (int x = 4; x <= 11; x += 2) p.drawRect(x, 6, 0, 0);
  for (int x = 5; x <= 10; x += 2) p.drawRect(x, 9, 0, 0);
}

}  // namespace

// QPixmap needs a QGuiApplication, so icons cannot be made during static initialisation.
QIcon CommandIcon(Picture picture) {
  QPixmap pixmap(Size, Size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Without smoothing, one-pixel lines on whole coordinates stay sharp at this size.
  p.setRenderHint(QPainter::Antialiasing, false);
  // These comparisons rely on the enum's order, with Exit, Clear and Execute closing their groups.
  // Blank, for example, lies after Clear and before Execute, so it goes to DrawChipCommand. A new
  // picture must be placed inside its own group.
  if (picture <= Picture::Exit) DrawFileCommand(p, picture);
  else if (picture <= Picture::Clear) DrawBufferCommand(p, picture);
  else if (picture <= Picture::Execute) DrawChipCommand(p, picture);
  else DrawSetupCommand(p, picture);
  return QIcon(pixmap);
}

}  // namespace yelk
