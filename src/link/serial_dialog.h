#pragma once
// The port dialog "Wybierz port": chooses the serial port COM1..COM4.
#include <QDialog>

namespace yelk {

class TSerialDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TSerialDialog(QWidget* parent = nullptr);
};

}  // namespace yelk
