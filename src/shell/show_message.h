#pragma once
// The program's message box: modal, one OK button, the program's title.
class QWidget;

namespace yelk {

// Returns when the user has closed the box.
void ShowMessage(QWidget* parent, const char* text);

}  // namespace yelk
