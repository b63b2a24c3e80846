// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving dialog fields as a user would, for the window tests.
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace yelk::test {

// Replaces the field's text as the user would: select all, then type (an
// empty text is a Backspace over the selection).
inline void TypeOver(QLineEdit* field, const QString& text) {
  field->selectAll();
  if (text.isEmpty())
    QTest::keyClick(field, Qt::Key_Backspace);
  else
    QTest::keyClicks(field, text);
}

// Shows a window and waits until it is the active one, so that its
// activation handler has run.
inline void ShowActive(QWidget* window) {
  window->show();
  QTRY_VERIFY(window->isActiveWindow());
}

}  // namespace yelk::test
