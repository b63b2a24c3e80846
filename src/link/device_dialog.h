// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chip dialog "Select device": chooses one of the chips of the device
// table, offered by their names.
#include <cstdint>

#include "image/memory_image.h"
#include "link/choice_dialog.h"

class QLabel;

namespace yelk {

class TDeviceDialog : public ChoiceDialog {
  Q_OBJECT

 public:
  // The buttons follow `image`'s DeviceIndex.
  explicit TDeviceDialog(const MemoryImage& image, QWidget* parent = nullptr);

  // Shows the dialog modally, its buttons first set from the image's
  // DeviceIndex. OK: the checked chip, 1..6; Cancel or closing: 0.
  std::uint8_t ChooseDevice();

  // Checks the button of the image's DeviceIndex; for a value outside 1..6
  // no button changes. Runs whenever the dialog becomes active.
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

 private:
  const MemoryImage& m_image;
};

}  // namespace yelk
