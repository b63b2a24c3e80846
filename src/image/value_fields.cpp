// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/value_fields.h"

#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "image/windows1250.h"
#include "ui/hex_field_rule.h"
#include "ui/hex_text.h"

namespace yelk {

// Keeps a byte's hex field and character field in step, one function for each direction.
// QLineEdit::setText clears the modified flag, which is how TakeTypedCharacter tells typing from
// text that ShowValueAsCharacter wrote.
void ShowValueAsCharacter(const HexFieldRule& rule, QLineEdit* hex, QLineEdit* ascii, QPushButton* button) {
  if (hex->text().isEmpty()) {
    button->setEnabled(false);
    ascii->clear();
    return;
  }
  ascii->setText(ByteAsChar(std::uint8_t(rule.Value())));
  button->setEnabled(true);
}

void TakeTypedCharacter(const HexFieldRule& rule, QLineEdit* hex, QLineEdit* ascii) {
  const QString text = ascii->text();
  if (text.isEmpty() || !ascii->isModified()) return;
  const std::optional<std::uint8_t> code = Windows1250Byte(text[0]);
  if (code) {
    hex->setText(ByteText(*code));
    return;
  }
  // The hex field still holds the last value, so the refused character is replaced from there.
  ascii->setText(hex->text().isEmpty() ? QString() : ByteAsChar(std::uint8_t(rule.Value())));
}

}  // namespace yelk
