// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "common/texts.h"

namespace yelk {

namespace {

// The public functions all end here and differ only in icon, parent and detail; `const char*`
// texts are decoded from UTF-8 first.
void Show(QMessageBox::Icon icon, const QString& text, QWidget* parent, const QString& detail = {}) {
  // activeWindow() is itself null when none of the program's windows is active; the box then has
  // no parent.
  QMessageBox box(icon, QString::fromUtf8(text::AppTitle), text, QMessageBox::Ok,
                  parent ? parent : QApplication::activeWindow());
  box.setObjectName(QStringLiteral("MessageBox"));
  // The default empty detail adds no second text.
  box.setInformativeText(detail);
  // exec() runs a nested event loop, so timers and other events are still handled while the box is
  // open.
  box.exec();
}

}  // namespace

void ShowMessage(QWidget* parent, const char* text) { Show(QMessageBox::NoIcon, QString::fromUtf8(text), parent); }

void ShowMessage(QWidget* parent, const char* text, const QString& detail) {
  Show(QMessageBox::NoIcon, QString::fromUtf8(text), parent, detail);
}

void ShowErrorBox(const QString& text) { Show(QMessageBox::Critical, text, nullptr); }

}  // namespace yelk
