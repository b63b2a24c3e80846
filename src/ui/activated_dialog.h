// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dialog whose activation handler runs on its activation event alone: when
// it is shown, and whenever the focus comes back to it from another window of
// the program, its own message boxes included. Showing asks for that
// activation where the platform does not give it by itself; hiding hands it
// back to the owner, so that the next showing is a new activation on every
// platform (the offscreen one keeps a hidden window active otherwise).
//
// The dialogs' handlers have names that say what they do; each announces
// itself under the form designer's name (SpeedButton1MouseDown,
// KlawiszSetClick, ...) with HandlerCalled, as the main window's do.
#include <QDialog>

namespace yelk {

class ActivatedDialog : public QDialog {
  Q_OBJECT

 signals:
  // Emitted as a handler starts, with its traced name.
  void HandlerCalled(const QString& handler);

 protected:
  explicit ActivatedDialog(QWidget* owner);

  // The activation handler.
  virtual void FormActivate() = 0;
  void Trace(const char* handler) { emit HandlerCalled(QString::fromLatin1(handler)); }

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

}  // namespace yelk
