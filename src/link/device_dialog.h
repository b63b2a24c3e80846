// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chip dialog "Select device": chooses one of the chips of the device
// table, offered by their names.
#include <optional>

#include "link/choice_dialog.h"

class QLabel;

namespace yelk {

class TDeviceDialog : public ChoiceDialog {
  Q_OBJECT

 public:
  explicit TDeviceDialog(QWidget* parent = nullptr);

  // Shows the dialog modally, the button of chip `current` checked first
  // (for a value outside 1..6 no button changes). OK: the checked chip,
  // 1..6; Cancel, closing or OK with none checked: none.
  std::optional<int> Ask(int current);

  QLabel* Image1 = nullptr;
  QRadioButton* radio1 = nullptr;
  QRadioButton* radio2 = nullptr;
  QRadioButton* radio3 = nullptr;
  QRadioButton* radio4 = nullptr;
  QRadioButton* radio5 = nullptr;
  QRadioButton* radio6 = nullptr;

 protected:
  bool event(QEvent* event) override;

 private:
  // Checks the current chip's button; runs whenever the dialog becomes active.
  void FormActivate();

  int m_current = 0;
};

}  // namespace yelk
