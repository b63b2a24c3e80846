// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's keys: Enter starts a round from anywhere but a text field
// being edited, Space too outside lists and fields (where it ticks a port or
// a box, or types a space), Esc stops the round. The fields keep their keys
// by taking them before the window's shortcuts do.
#include <QObject>
#include <functional>

class QWidget;

namespace yelk {

class StartKeys : public QObject {
  Q_OBJECT

 public:
  // Over `window` and every field in it now.
  StartKeys(QWidget& window, std::function<void()> start, std::function<void()> stop);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace yelk
