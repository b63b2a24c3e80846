#pragma once
// The load dialog "Odczyt": chooses which range of a read file goes where in the image.
#include <QDialog>

namespace yelk {

class TLoadDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TLoadDialog(QWidget* parent = nullptr);
};

}  // namespace yelk
