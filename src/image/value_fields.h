// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two fields of one byte value in the edit and fill dialogs: the value in
// hex, under its hex-field rule, and the same value as a character. Each field
// follows the other, so that either can be typed into.
class QLineEdit;
class QPushButton;

namespace yelk {

class HexFieldRule;

// After a change of the hex field: its value's character in `ascii`, and
// `button` enabled; an emptied hex field empties `ascii` and disables `button`.
void ShowValueAsCharacter(const HexFieldRule& rule, QLineEdit* hex, QLineEdit* ascii, QPushButton* button);

// After a change of the character field: a character the user typed becomes
// the hex value; one that no byte stands for gives way to the value's own
// character. What the program writes there came from the hex field, and an
// emptied field names no value, so neither changes anything.
void TakeTypedCharacter(const HexFieldRule& rule, QLineEdit* hex, QLineEdit* ascii);

}  // namespace yelk
