// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window with its dialogs for a chosen chip, for the tests of the edit,
// fill and load dialogs.
#include <QByteArray>

#include "window_session.h"

namespace yelk::test {

inline QByteArray SettingsForChip(int chip) {
  return "DORWANE ISP Configuration File\r\n0\r\n" + QByteArray::number(chip) + "\r\n";
}

class ChipSession : public WindowSession {
 public:
  explicit ChipSession(int chip) : WindowSession(Settings(chip)) {}

 private:
  static const QByteArray* Settings(int chip) {
    static QByteArray settings;
    settings = SettingsForChip(chip);
    return &settings;
  }
};

}  // namespace yelk::test
