#pragma once
// The chip dialog "Select device": chooses one of the six chips.
#include <QDialog>

namespace yelk {

class TDeviceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TDeviceDialog(QWidget* parent = nullptr);
};

}  // namespace yelk
