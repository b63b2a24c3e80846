#include "image/fill_dialog.h"

#include "shell/captions.h"
#include "shell/window_font.h"

namespace yelk {

TFillDialog::TFillDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FillDialog"));
  setWindowTitle(QString::fromUtf8(caption::FillDialog));
  setFont(WindowFont());
}

}  // namespace yelk
