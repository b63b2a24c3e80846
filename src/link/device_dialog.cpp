#include "link/device_dialog.h"

#include "shell/captions.h"
#include "shell/window_font.h"

namespace yelk {

TDeviceDialog::TDeviceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DeviceDialog"));
  setWindowTitle(QString::fromUtf8(caption::DeviceDialog));
  setFont(WindowFont());
}

}  // namespace yelk
