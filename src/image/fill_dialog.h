#pragma once
// The fill dialog "Wypełnianie": writes one value over an address range of the image.
#include <QDialog>

class QLineEdit;

namespace yelk {

class TFillDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFillDialog(QWidget* parent = nullptr);

  QLineEdit* FillStop = nullptr;  // the last address filled, "%05hlX"
};

}  // namespace yelk
