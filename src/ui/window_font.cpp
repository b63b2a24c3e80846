#include "ui/window_font.h"

#include <QApplication>

namespace yelk {

QFont WindowFont() {
  QFont font = QApplication::font();
  font.setPixelSize(11);
  return font;
}

}  // namespace yelk
