// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_script.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace yelk::test {

ModalScript::ModalScript(QObject* parent) : QObject(parent) { startTimer(10); }

ModalScript::Answer ModalScript::Click(const QString& button, const QString& radio) {
  return [button, radio](QDialog& dialog) {
    if (!radio.isEmpty()) {
      auto* choice = dialog.findChild<QRadioButton*>(radio);
      if (!choice) qFatal("no radio button %s", qPrintable(radio));
      choice->setChecked(true);
    }
    auto* push = dialog.findChild<QPushButton*>(button);
    if (!push) qFatal("no button %s", qPrintable(button));
    push->click();
  };
}

void ModalScript::timerEvent(QTimerEvent*) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == m_answering) return;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    m_messages << box->text();
    m_details << box->informativeText();
    box->accept();
    return;
  }
  auto* dialog = qobject_cast<QDialog*>(modal);
  if (!dialog) {
    m_unanswered << modal->windowTitle();
    modal->close();
    return;
  }
  if (m_answers.empty()) {
    m_unanswered << dialog->windowTitle();
    dialog->reject();
    return;
  }
  // As a user would, answer once the dialog is the active window: its
  // activation handler, which may set its controls, has run by then.
  if (!dialog->isActiveWindow()) return;
  m_answering = dialog;
  Answer answer = std::move(m_answers.front());
  m_answers.pop_front();
  answer(*dialog);
  // An answer that leaves its dialog open is not followed by another.
  if (!dialog->isVisible()) m_answering = nullptr;
}

}  // namespace yelk::test
