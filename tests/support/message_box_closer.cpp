// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box_closer.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace yelk::test {

// Polls for a modal window every 10 ms; the timer also fires in the nested event loop of a
// dialog's exec(), so the window is closed from within the call that waits for it.
MessageBoxCloser::MessageBoxCloser(Closes what, QObject* parent) : QObject(parent), m_what(what) {
  startTimer(10);
}

void MessageBoxCloser::timerEvent(QTimerEvent*) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  // A QMessageBox is a QDialog too, so this test comes first; otherwise its title would be
  // recorded instead of its text.
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    m_texts << box->text();
    box->accept();
  } else if (m_what == Closes::MessageBoxesOnly) {
    return;
  } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    m_texts << dialog->windowTitle();
    dialog->accept();
  } else {
    m_texts << modal->windowTitle();
    modal->close();
  }
}

}  // namespace yelk::test
