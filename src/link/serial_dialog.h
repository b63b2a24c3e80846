// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port dialog "Wybierz port": chooses the serial port COM1..COM4.
#include <array>
#include <cstdint>
#include <optional>

#include "link/choice_dialog.h"

namespace yelk {

class TSerialDialog : public ChoiceDialog {
  Q_OBJECT

 public:
  explicit TSerialDialog(QWidget* parent = nullptr);

  // Shows the dialog modally, with `current`'s button checked first when it
  // is a COM port (1..4). OK: the checked port, or with none checked the
  // port last chosen with OK (0 until then); Cancel or closing: none.
  std::optional<std::uint8_t> Ask(unsigned current);

  QRadioButton* com1check = nullptr;
  QRadioButton* com2check = nullptr;
  QRadioButton* com3check = nullptr;
  QRadioButton* com4check = nullptr;

 private:
  std::uint8_t m_chosen = 0;  // never reset: OK with none checked tries it again
};

}  // namespace yelk
