// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box's 209 x 105 picture: a chip on its serial line, painted here
// rather than loaded from a file.
#include <QWidget>

namespace yelk {

class AboutPicture : public QWidget {
 public:
  explicit AboutPicture(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace yelk
