#include "files/load_dialog.h"

#include "shell/captions.h"
#include "shell/window_font.h"

namespace yelk {

TLoadDialog::TLoadDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LoadDialog"));
  setWindowTitle(QString::fromUtf8(caption::LoadDialog));
  setFont(WindowFont());
}

}  // namespace yelk
