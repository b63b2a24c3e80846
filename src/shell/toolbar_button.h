// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flat toolbar button with its picture above its caption, laid out by hand:
// the 30-pixel button height leaves no room for the style's own margins,
// which would clip the caption.
#include <QToolButton>

namespace yelk {

class ToolBarButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace yelk
