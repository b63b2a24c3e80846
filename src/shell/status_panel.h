// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status-bar panel of a set width that, like a native panel, clips its text
// rather than hold the window wide when the window is narrow.
#include <QLabel>
#include <algorithm>

namespace yelk {

class StatusPanel : public QLabel {
 public:
  StatusPanel(int width, QWidget* parent = nullptr) : QLabel(parent), m_width(width) {}

  // At least the design width; wider when this font needs more room for the
  // text than the original face did.
  QSize sizeHint() const override {
    const int needed = fontMetrics().horizontalAdvance(text()) + 2 * frameWidth() + 6;
    return {std::max(m_width, needed), QLabel::sizeHint().height()};
  }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 private:
  int m_width;
};

}  // namespace yelk
