// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small up and down buttons beside the address fields. They act the
// moment any mouse button goes down on them, once per press: holding the
// button does not repeat.
#include <QToolButton>

namespace yelk {

class SpinButton : public QToolButton {
  Q_OBJECT

 public:
  SpinButton(const char* name, bool up, QWidget* parent = nullptr);

 signals:
  void MouseDown();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace yelk
