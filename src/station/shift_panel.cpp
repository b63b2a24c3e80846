// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/shift_panel.h"

#include <QBarCategoryAxis>
#include <QChartView>
#include <QValueAxis>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/texts.h"
#include "files/safe_file_write.h"
#include "production/production_errors.h"
#include "report/report_charts.h"
#include "report/report_outline.h"
#include "report/report_page.h"
#include "report/report_pdf.h"
#include "shell/file_dialog_state.h"
#include "shell/file_dialogs.h"
#include "station/station_shift.h"

namespace yelk {

namespace {

// Draws the running shift as three small charts and offers two buttons, one to save a report and
// one to begin a new shift. The figures come from the StationShift it refers to: its Changed
// signal leads to ShowShift, which rebuilds the charts from the tally. A report is made from the
// same tally when it is asked for, as a PDF or an HTML page depending on the file name.
constexpr int ChartHeight = 130;
constexpr int MessageLetters = 16;
constexpr double AxisPoints = 7;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QChartView* ChartView(const char* name, QWidget* parent) {
  auto* view = new QChartView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(ChartHeight);
  // 130 * 3 / 2 makes the chart at least 195 pixels wide.
  view->setMinimumWidth(ChartHeight * 3 / 2);
  return view;
}

// The report's chart made small for the strip under the tiles: smaller
// letters, the hours without their minutes, the yield's percent in the
// title.
void Compact(QChart& chart) {
  QFont small;
  small.setPointSizeF(AxisPoints);
  for (QAbstractAxis* axis : chart.axes()) {
    axis->setLabelsFont(small);
    // Otherwise Qt shortens labels that do not fit, which in charts this small would hide the
    // hours or messages.
    axis->setTruncateLabels(false);
    if (auto* values = qobject_cast<QValueAxis*>(axis)) values->setLabelFormat("%d");
    if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) {
      QStringList labels = categories->categories();
      // Only the first label is tested, then all lose three letters: "08:00" becomes "08".
      // Categories that are not full hours, such as failure messages, stay whole.
      if (!labels.isEmpty() && labels.front().endsWith(":00")) {
        for (QString& label : labels) label.chop(3);
        categories->setCategories(labels);
      }
      categories->setLabelsAngle(0);
    }
  }
  chart.setMargins(QMargins(0, 0, 0, 0));
}

// The view's chart replaced; one with nothing to draw shows its title alone.
void Show(QChartView& view, std::unique_ptr<QChart> chart, const char* title) {
  // A null chart means there is no data. An empty one takes its place so that Compact and setTitle
  // have something to work on.
  if (!chart) {
    chart = std::make_unique<QChart>();
    chart->legend()->hide();
  }
  Compact(*chart);
  chart->setTitle(Utf8(title));
  // setChart takes ownership of the new chart and releases the old one to the caller. The old
  // chart has to be fetched first and deleted after the swap, or each update would leak one.
  QChart* old = view.chart();
  view.setChart(chart.release());
  delete old;
}

}  // namespace

// Only a reference is kept, so the shift must outlive the panel.
ShiftPanel::ShiftPanel(StationShift& shift, QWidget* parent) : QWidget(parent), m_shift(shift) {
  setObjectName(QStringLiteral("StationShift"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_chips = ChartView("ShiftChips", this);
  m_yield = ChartView("ShiftYield", this);
  m_failures = ChartView("ShiftFailures", this);
  // Equal stretch gives the three charts the same share of the width.
  for (QChartView* view : {m_chips, m_yield, m_failures}) layout->addWidget(view, 1);
  auto* buttons = new QVBoxLayout;
  m_report = new QPushButton(Utf8(text::StationShiftReport), this);
  m_report->setObjectName(QStringLiteral("StationShiftReport"));
  m_newShift = new QPushButton(Utf8(text::StationNewShift), this);
  m_newShift->setObjectName(QStringLiteral("StationNewShift"));
  for (QPushButton* button : {m_report, m_newShift}) {
    button->setFocusPolicy(Qt::NoFocus);  // Enter and Space belong to the window
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(m_report, &QPushButton::clicked, this, &ShiftPanel::AskAndSave);
  connect(m_newShift, &QPushButton::clicked, this, &ShiftPanel::AskNewShift);
  connect(&m_shift, &StationShift::Changed, this, &ShiftPanel::ShowShift);
  // Draws the shift as it stands now, without waiting for the first Changed.
  ShowShift();
}

void ShiftPanel::LockButtons() {
  for (QPushButton* button : {m_report, m_newShift}) {
    // Nothing in the panel enables the buttons again, so the lock lasts as long as the panel does.
    button->setEnabled(false);
    button->setToolTip(Utf8(text::StationLockedByCommandLine));
  }
}

void ShiftPanel::ShowShift() {
  const auto& stations = m_shift.Tally().Stations();
  // An empty tally for a shift with no station yet. It is a named local because the reference
  // below may bind to it and is used to the end of the method.
  const report::StationTally none;
  // Only the first station in the tally is drawn.
  const report::StationTally& station = stations.empty() ? none : stations.begin()->second;
  const report::ShiftBuckets buckets = report::BucketsOf(station);
  Show(*m_chips, report::ChipsChart(buckets), text::StationChartChips);
  Show(*m_yield, report::YieldChart(buckets), text::StationChartYield);
  Show(*m_failures, report::FailuresChart(report::FailureBars(station.failures), MessageLetters),
       text::StationChartFailures);
}

bool ShiftPanel::SaveReport(const QString& path) {
  report::ReportSource source;
  // A shift without a log leaves the list of logs empty instead of naming an empty path.
  if (!m_shift.Log().isEmpty()) source.logs = {m_shift.Log().toStdString()};
  source.readings = m_shift.Readings();
  if (m_shift.Start())
    source.filter = text::StationShiftSince + m_shift.Tally().Clock().Text(*m_shift.Start()) + ")";
  const report::ReportOutline outline = report::OutlineOf(m_shift.Tally(), source);
  // The ending decides, in either case of letters: "shift.PDF" gives a PDF, and any other name
  // gives the HTML page. Both travel as raw bytes in a std::string, whose size() counts zero bytes
  // too, as a PDF may contain them.
  const std::string bytes = path.endsWith(".pdf", Qt::CaseInsensitive) ? report::ReportPdf(outline).toStdString()
                                                                       : report::ReportPage(outline);
  const std::string file = path.toStdString();
  try {
    // A failed write arrives here as a FileError, which becomes a warning and a false result.
    // Other exceptions pass on to the caller.
    production::CheckWrite(
        WriteWholeFileSafely(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())), file);
  } catch (const production::FileError& error) {
    QMessageBox::warning(this, Utf8(text::StationShiftReport), QString::fromStdString(error.what()));
    return false;
  }
  return true;
}

// The program's own save dialog, as the main window's: the page or the PDF,
// the extension added to a name typed without one.
void ShiftPanel::AskAndSave() {
  FileDialogState state;
  state.Filter = Utf8(text::StationReportFilter);
  state.DefaultExt = QStringLiteral("html");
  // Choosing another filter changes the extension to be added: entry 2 is the PDF, any other the
  // page. The lambda refers to the local state, so it must not be called after this method
  // returns.
  const FileChoice choice = RunQtFileDialog(this, state, FileDialogMode::Save, [&state](int index) {
    state.DefaultExt = index == 2 ? QStringLiteral("pdf") : QStringLiteral("html");
  });
  // The result can be dropped, since SaveReport has already told the user of a failed write. A
  // cancelled dialog writes nothing.
  if (choice.accepted) SaveReport(choice.path);
}

void ShiftPanel::AskNewShift() {
  // Any answer but Yes, closing the box included, leaves the shift as it is.
  if (QMessageBox::question(this, Utf8(text::StationNewShift), Utf8(text::StationNewShiftQuestion)) ==
      QMessageBox::Yes)
    m_shift.BeginShift();
}

}  // namespace yelk
