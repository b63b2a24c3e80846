// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port dialog "Wybierz port": chooses the serial port COM1..COM4.
#include <array>
#include <cstdint>

#include "link/choice_dialog.h"

namespace yelk {

class TSerialDialog : public ChoiceDialog {
  Q_OBJECT

 public:
  explicit TSerialDialog(QWidget* parent = nullptr);

  // Shows the dialog modally. OK takes the checked port into PortNumber
  // (none checked: PortNumber keeps its value) and returns true; Cancel or
  // closing the window returns false and changes nothing.
  bool Execute();

  // The port last chosen with OK, 0 until then; never reset.
  std::uint8_t PortNumber = 0;

  QRadioButton* com1check = nullptr;
  QRadioButton* com2check = nullptr;
  QRadioButton* com3check = nullptr;
  QRadioButton* com4check = nullptr;
};

}  // namespace yelk
