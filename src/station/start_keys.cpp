// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/start_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace yelk {

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Whether the field answers the key itself: a text field every one of
// them, a list, a box or a choice Space.
bool FieldKeeps(const QObject* field, int key) {
  if (qobject_cast<const QLineEdit*>(field)) return IsEnter(key) || key == Qt::Key_Space;
  const bool choice = qobject_cast<const QAbstractItemView*>(field) || qobject_cast<const QComboBox*>(field) ||
                      qobject_cast<const QAbstractButton*>(field);
  return choice && key == Qt::Key_Space;
}

}  // namespace

StartKeys::StartKeys(QWidget& window, std::function<void()> start, std::function<void()> stop) : QObject(&window) {
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)})
    connect(new QShortcut(key, &window), &QShortcut::activated, this, start);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), &window), &QShortcut::activated, this, stop);
  for (QWidget* field : window.findChildren<QWidget*>())
    if (FieldKeeps(field, Qt::Key_Space)) field->installEventFilter(this);
}

// A field that takes the shortcut's override gets the key as a key press,
// and the shortcut does not fire.
bool StartKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && FieldKeeps(watched, key->key())) {
      event->accept();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace yelk
