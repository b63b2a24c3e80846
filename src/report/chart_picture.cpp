// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/chart_picture.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QSvgGenerator>

namespace yelk::report {

struct ChartPicture::Scene {
  QGraphicsScene scene;  // owns the chart
};

ChartPicture::ChartPicture(std::unique_ptr<QChart> chart, QSizeF size)
    : m_scene(std::make_unique<Scene>()), m_size(size) {
  QChart* shown = chart.release();
  m_scene->scene.addItem(shown);
  shown->setGeometry(QRectF(QPointF(0, 0), size));
  m_scene->scene.setSceneRect(QRectF(QPointF(0, 0), size));
}

ChartPicture::~ChartPicture() = default;

void ChartPicture::Draw(QPainter& painter, const QRectF& target) const {
  m_scene->scene.render(&painter, target, m_scene->scene.sceneRect());
}

QByteArray ChartPicture::Svg(const QString& title) const {
  QBuffer buffer;
  QSvgGenerator generator;
  generator.setTitle(title);
  generator.setDescription(title);
  generator.setOutputDevice(&buffer);
  // The chart's pixels are the screen's, 96 an inch: at the generator's own
  // 72 its letters would come out a quarter smaller than the chart drew them.
  generator.setResolution(96);
  generator.setSize(m_size.toSize());
  generator.setViewBox(QRectF(QPointF(0, 0), m_size));
  {
    QPainter painter(&generator);
    Draw(painter, QRectF(QPointF(0, 0), m_size));
  }
  QByteArray svg = buffer.data();
  svg.remove(0, svg.indexOf("<svg"));
  return svg;
}

}  // namespace yelk::report
