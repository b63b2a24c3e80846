// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spin_button.h"

namespace yelk {

SpinButton::SpinButton(const char* name, bool up, QWidget* parent) : QToolButton(parent) {
  setObjectName(QString::fromLatin1(name));
  setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
  setAutoRaise(true);
  setAutoRepeat(false);
  // A flat picture button: it never takes the focus from the field beside it.
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(16, 11);
  setIconSize(QSize(7, 5));
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  emit MouseDown();
}

}  // namespace yelk
