// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/activated_dialog.h"

#include <QEvent>

namespace yelk {

// Passes window activation on to the derived dialog's handler, announced by its trace first, and
// asks for activation on showing and hiding.
ActivatedDialog::ActivatedDialog(QWidget* owner) : QDialog(owner) {}

bool ActivatedDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    Trace("FormActivate");
    FormActivate();
  }
  return QDialog::event(event);
}

void ActivatedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Tested after the base class, so an already active dialog asks for nothing.
  if (!isActiveWindow()) activateWindow();
}

void ActivatedDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  QWidget* owner = parentWidget();
  if (owner && owner->isVisible()) owner->activateWindow();
}

}  // namespace yelk
