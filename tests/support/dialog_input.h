// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving dialog fields as a user would, for the window tests.
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace yelk::test {

// A dialog's part, found by its object name as any automation would find it.
template <class Part>
Part* Named(const QObject& dialog, const char* name) {
  Part* part = dialog.findChild<Part*>(QString::fromLatin1(name));
  if (!part) qFatal("no %s in %s", name, qPrintable(dialog.objectName()));
  return part;
}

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
