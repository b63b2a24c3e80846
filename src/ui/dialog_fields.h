// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building blocks shared by the edit, fill and load dialogs: text fields on
// the pale tooltip background, the "HEX"/"ASCII" labels beside them, the
// spin-button pairs, and the window frame the dialogs share.
#include <QPoint>
#include <initializer_list>

class QDialog;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace yelk {

class SpinButton;

// A field named `name`, at most `maxLength` characters, with `label` to its
// right, placed in row `row` of `grid` from column 0.
QLineEdit* AddField(QGridLayout* grid, int row, const char* name, int maxLength, const char* label);

// The up and down buttons, one above the other, in column 2 of `grid` beside
// the field of row `row`.
struct SpinPair {
  SpinButton* up;
  SpinButton* down;
};
SpinPair AddSpinPair(QGridLayout* grid, int row, const char* upName, const char* downName);

// A group box titled `title` with a grid for its fields.
struct FieldGroup {
  QGroupBox* box;
  QGridLayout* grid;
};
FieldGroup MakeGroup(const char* title);

// A group around one address: a field named `field` of five hex digits with
// "HEX" beside it, and its up and down buttons.
struct AddressGroup : FieldGroup {
  QLineEdit* field;
  SpinPair spin;
};
AddressGroup MakeAddressGroup(const char* title, const char* field, const char* upName, const char* downName);

// A group around one byte value: a field of two hex digits above a field of
// one character, with "HEX" and "ASCII" beside them.
struct ValueGroup : FieldGroup {
  QLineEdit* hex;
  QLineEdit* ascii;
};
ValueGroup MakeValueGroup(const char* title, const char* hexName, const char* asciiName);

// A push button that Enter does not press.
QPushButton* MakeButton(const char* name, const char* caption);

// The edit and fill dialogs' layout: `groups` one above the other, `button`
// below them on the right.
void StackGroups(QDialog* dialog, std::initializer_list<QGroupBox*> groups, QPushButton* button);

// The pale tooltip background of the text fields, the message line and the
// grid.
void UseTooltipBackground(QWidget* widget);

// Fixed size with a close box only; `onTop` keeps a modeless dialog above the
// other windows.
void SetDialogFrame(QDialog* dialog, bool onTop);

// Where the two modeless dialogs appear on the screen: one above the other,
// clear of each other, within a 1024 x 768 screen.
inline constexpr QPoint EditDialogPosition(640, 60);
inline constexpr QPoint FillDialogPosition(640, 390);

}  // namespace yelk
