#pragma once
// The chip dialog "Select device": chooses one of the six chips.
#include <cstdint>

#include "link/choice_dialog.h"

class QLabel;

namespace yelk {

class TDeviceDialog : public ChoiceDialog {
  Q_OBJECT

 public:
  explicit TDeviceDialog(QWidget* parent = nullptr);

  // Shows the dialog modally, its buttons first set from the main window's
  // DeviceIndex. OK: the checked chip, 1..6; Cancel or closing: 0.
  std::uint8_t ChooseDevice();

  // Checks the button of the main window's DeviceIndex; for a value outside
  // 1..6 no button changes. Runs whenever the dialog becomes active.
  void FormActivate();

  QLabel* Image1 = nullptr;
  QRadioButton* radio1 = nullptr;
  QRadioButton* radio2 = nullptr;
  QRadioButton* radio3 = nullptr;
  QRadioButton* radio4 = nullptr;
  QRadioButton* radio5 = nullptr;
  QRadioButton* radio6 = nullptr;

 protected:
  bool event(QEvent* event) override;
};

}  // namespace yelk
