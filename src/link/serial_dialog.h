// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port dialog "Wybierz port": chooses the serial port COM1..COM4, and
// shows beside each the device it stands for and whether that device is
// there, busy or not permitted. Each COM can be bound to any serial device
// found on the machine (kept in the user's configuration on OK); a COM whose
// YELKISP_COMn is set shows that device and cannot be bound.
//
// Its parts are found by their object names: com1check..com4check (the
// radio buttons), com1device..com4device (the device lists), com1state..
// com4state (the device's state), OKBtn, CancelBtn.
#include <array>
#include <cstdint>
#include <optional>

#include "link/choice_dialog.h"
#include "link/port_naming.h"

class QComboBox;
class QLabel;

namespace yelk {

class TSerialDialog : public ChoiceDialog {
  Q_OBJECT

 public:
  explicit TSerialDialog(QWidget* parent = nullptr);

  // Shows the dialog modally, with `current`'s button checked first when it
  // is a COM port (1..4). OK: the bindings chosen are kept, and the checked
  // port is returned, or with none checked the port last chosen with OK (0
  // until then); Cancel or closing: none, and no binding changes.
  std::optional<std::uint8_t> Ask(unsigned current);

 private:
  struct PortRow {
    QComboBox* device = nullptr;
    QLabel* state = nullptr;
  };

  void PlaceRows();
  void ListDevices();
  void ShowState(unsigned n, bool unknown = false);
  void KeepBindings();

  std::array<PortRow, PortCount> m_rows{};
  std::uint8_t m_chosen = 0;  // never reset: OK with none checked tries it again
};

}  // namespace yelk
