#pragma once
// Building blocks shared by the edit, fill and load dialogs: text fields on
// the pale tooltip background, the "HEX"/"ASCII" labels beside them, the
// spin-button pairs, and the window frame the dialogs share.
#include <QPoint>
#include <QString>
#include <cstdint>

class QDialog;
class QGridLayout;
class QLineEdit;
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

// The pale tooltip background of the dialogs' text fields.
void UseTooltipBackground(QWidget* widget);

// Fixed size with a close box only; `onTop` keeps a modeless dialog above the
// other windows.
void SetDialogFrame(QDialog* dialog, bool onTop);

// Where the two modeless dialogs appear on the screen: one above the other,
// clear of each other, within a 1024 x 768 screen.
inline constexpr QPoint EditDialogPosition(640, 60);
inline constexpr QPoint FillDialogPosition(640, 390);

// A dialog's activation handler runs on its activation event alone. Showing
// asks for that activation where the platform does not give it by itself;
// hiding hands it back to the main window, so that the next showing is a new
// activation on every platform (the offscreen one keeps a hidden window
// active otherwise).
void ActivateOnShow(QWidget* dialog);
void ReturnActivationToOwner(QWidget* dialog);

// Text forms of the fields: "%05hlX" and "%02hX".
QString AddressText(std::uint32_t address);
QString ByteText(std::uint8_t byte);

}  // namespace yelk
