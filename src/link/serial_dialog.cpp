#include "link/serial_dialog.h"

#include "shell/captions.h"
#include "shell/window_font.h"

namespace yelk {

TSerialDialog::TSerialDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SerialDialog"));
  setWindowTitle(QString::fromUtf8(caption::SerialDialog));
  setFont(WindowFont());
}

}  // namespace yelk
