// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's two kinds of message box: the plain one with a single OK
// button that every user message uses, and the standard error box that the
// event loop shows for an error nobody handled. Both are modal, with the
// program's title.
#include <QString>

class QWidget;

namespace yelk {

// Returns when the user has closed the box. Without a parent the box belongs
// to the active window, so it comes up above it.
void ShowMessage(QWidget* parent, const char* text);
// The same with `detail` under the text: the why and what to do.
void ShowMessage(QWidget* parent, const char* text, const QString& detail);
void ShowErrorBox(const QString& text);

}  // namespace yelk
