// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_charts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include "common/texts.h"
#include "report/report_tables.h"

namespace yelk::report {

namespace {

// Draws a station's figures as Qt charts: program runs per period as stacked bars, yield per
// period as a line, failures as horizontal bars. Each builder returns null for empty input;
// otherwise it takes a BareChart, fills a series and joins it to a category axis and a value axis.
// Series and axes are made with plain new because the chart owns them once they are added, and the
// caller owns the chart. The two charts by period share PeriodAxis, so the same buckets get the
// same labels in both.
constexpr double LabelPoints = 8;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

std::unique_ptr<QChart> BareChart() {
  auto chart = std::make_unique<QChart>();
  chart->legend()->hide();
  // Without animation the chart has its final look at once, as a still picture in a page or PDF
  // needs.
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(4, 4, 4, 4));
  return chart;
}

// Named, so that the page's SVG asks for a family a browser knows (Qt's
// default is called "Sans Serif", which a browser takes for its serif).
QFont LabelFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(LabelPoints);
  return font;
}

QBarCategoryAxis* PeriodAxis(const ShiftBuckets& buckets) {
  auto* axis = new QBarCategoryAxis;
  QStringList labels;
  for (std::size_t i = 0; i < buckets.buckets.size(); ++i) labels << Utf8(BucketLabel(buckets, i));
  axis->append(labels);
  axis->setLabelsFont(LabelFont());
  // More than 12 labels would crowd each other side by side, so they are turned upright.
  if (buckets.buckets.size() > 12) axis->setLabelsAngle(-90);
  return axis;
}

QValueAxis* CountAxis(double top, const QString& format) {
  auto* axis = new QValueAxis;
  axis->setRange(0, top);
  axis->setLabelFormat(format);
  axis->setLabelsFont(LabelFont());
  // Works on the range set above and may widen it to round steps, so it has to come after
  // setRange.
  axis->applyNiceNumbers();
  return axis;
}

QBarSet* BarSet(const char* name, const QColor& colour) {
  auto* set = new QBarSet(QString::fromUtf8(name));
  set->setColor(colour);
  set->setBorderColor(colour);
  return set;
}

// The order matters: Qt attaches an axis to a series only when both already belong to the chart.
void Attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  chart.addSeries(series);
  chart.addAxis(x, Qt::AlignBottom);
  chart.addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
}

}  // namespace

std::unique_ptr<QChart> ChipsChart(const ShiftBuckets& buckets) {
  if (buckets.buckets.empty()) return nullptr;
  auto chart = BareChart();
  QBarSet* passed = BarSet(text::ReportHeadPassed, PassedColour);
  QBarSet* unverified = BarSet(text::ReportHeadUnverified, UnverifiedColour);
  QBarSet* failed = BarSet(text::ReportHeadFailed, FailedColour);
  // Starts at 1 so that the axis keeps a height when all counts are zero.
  double top = 1;
  for (const Bucket& bucket : buckets.buckets) {
    *passed << double(VerifiedOf(bucket.passed, bucket.unverified));
    *unverified << double(bucket.unverified);
    *failed << double(bucket.failed);
    // The height of the whole stack: unverified runs are a part of passed that is only drawn
    // apart, so they are not added again.
    top = std::max(top, double(bucket.passed + bucket.failed));
  }
  auto* series = new QStackedBarSeries;
  // The first set appended lies at the bottom of the stack, so failed ends up on top.
  series->append(passed);
  series->append(unverified);
  series->append(failed);
  series->setBarWidth(0.8);
  Attach(*chart, series, PeriodAxis(buckets), CountAxis(top, "%d"));
  return chart;
}

std::unique_ptr<QChart> YieldChart(const ShiftBuckets& buckets) {
  if (buckets.buckets.empty()) return nullptr;
  auto chart = BareChart();
  auto* series = new QLineSeries;
  series->setName(QString::fromUtf8(text::ReportHeadYield.c_str()));
  series->setColor(YieldColour);
  series->setPointsVisible(true);
  series->setMarkerSize(7);
  for (std::size_t i = 0; i < buckets.buckets.size(); ++i) {
    const Bucket& bucket = buckets.buckets[i];
    // A period without runs has no yield, and 0 / 0 is no number. Its index is still used up, so
    // later points stay over their own labels, and the line runs straight across the gap. 45
    // passed and 5 failed give 90.
    if (bucket.passed + bucket.failed > 0)
      series->append(double(i), 100.0 * double(bucket.passed) / double(bucket.passed + bucket.failed));
  }
  auto* percent = CountAxis(100, "%d %%");
  // Six ticks cut 0 to 100 into steps of 20.
  percent->setTickCount(6);
  Attach(*chart, series, PeriodAxis(buckets), percent);
  return chart;
}

// The most frequent at the top: a horizontal chart draws its first
// category at the bottom.
std::unique_ptr<QChart> FailuresChart(const std::vector<FailureBar>& bars, int maxLabel) {
  if (bars.empty()) return nullptr;
  auto chart = BareChart();
  QBarSet* counts = BarSet(text::ReportHeadFailedCount, FailureColour);
  QStringList labels;
  double top = 1;
  for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
    // Line feeds and runs of spaces become single spaces, so that a message takes one line on the
    // axis.
    QString label = Utf8(bar->message).simplified();
    // The ellipsis counts towards the limit: at 36, a longer message keeps 35 characters.
    if (label.size() > maxLabel) label = label.left(maxLabel - 1) + QChar(0x2026);
    // Two messages cut to the same start stay two categories.
    while (labels.contains(label)) label += QChar(0x200B);
    labels << label;
    *counts << double(bar->count);
    top = std::max(top, double(bar->count));
  }
  auto* series = new QHorizontalBarSeries;
  series->append(counts);
  series->setBarWidth(0.7);
  auto* messages = new QBarCategoryAxis;
  messages->append(labels);
  messages->setLabelsFont(LabelFont());
  // Qt's own truncation leaves no letter of a long message; they are cut to
  // maxLabel above instead.
  messages->setTruncateLabels(false);
  auto* count = CountAxis(top, "%d");
  // Not done through Attach, which would put the categories at the bottom; the order of adding
  // before attaching is the same.
  chart->addSeries(series);
  chart->addAxis(messages, Qt::AlignLeft);
  chart->addAxis(count, Qt::AlignBottom);
  series->attachAxis(messages);
  series->attachAxis(count);
  return chart;
}

}  // namespace yelk::report
