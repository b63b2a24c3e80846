#pragma once
// The fill dialog "Wypełnianie": writes one value over an address range of the image.
#include <QDialog>

namespace yelk {

class TFillDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFillDialog(QWidget* parent = nullptr);
};

}  // namespace yelk
