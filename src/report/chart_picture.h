// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart drawn away from any window: as SVG (Qt SVG's generator) for the
// page, or onto a painter for the PDF. The chart is laid out at `size`, in
// its own pixels, and drawn scaled into the target, so that its letters keep
// their size beside the bars on screen and on paper alike.
#include <QByteArray>
#include <QChart>
#include <QPainter>
#include <QSizeF>
#include <memory>

namespace yelk::report {

class ChartPicture {
 public:
  ChartPicture(std::unique_ptr<QChart> chart, QSizeF size);
  ~ChartPicture();
  ChartPicture(const ChartPicture&) = delete;
  ChartPicture& operator=(const ChartPicture&) = delete;

  QSizeF Size() const { return m_size; }
  // An <svg> element to put in a page: no XML declaration before it.
  // `title` is its title for a reader of the page.
  QByteArray Svg(const QString& title) const;
  void Draw(QPainter& painter, const QRectF& target) const;

 private:
  struct Scene;
  std::unique_ptr<Scene> m_scene;
  QSizeF m_size;
};

}  // namespace yelk::report
