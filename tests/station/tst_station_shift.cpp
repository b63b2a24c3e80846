// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The station's shift: its charts offscreen hold the shift's chips, its
// counts come back when the window is opened again within the shift, the
// chips programmed without a verify are apart in them, a new
// day or "Nowa zmiana" begins another, and "Raport zmiany" writes the
// shift's report. Real windows against simulated chips; the shift's own
// rules with a clock of the test's.
#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QCheckBox>
#include <QChartView>
#include <QDateTime>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <memory>
#include <vector>

#include "common/texts.h"
#include "sim_chips.h"
#include "station/shift_panel.h"
#include "station/station_shift.h"
#include "station/station_window.h"

namespace {

constexpr int ChipIndex = 3;  // W78E58B, the fastest to run, as sim_chips.h starts them
constexpr int RoundMs = 60000;

using yelk::test::Sims;
using yelk::test::StartSims;

const QColor FailedRed(0xc6, 0x28, 0x28);
const QColor UnverifiedBlue(0x15, 0x65, 0xc0);  // the tile of a chip programmed without a verify

struct BarCounts {
  double passed = 0, unverified = 0, failed = 0;
  int bars = 0;  // bars with a value
  QStringList colours;  // of the sets, in their order of stacking
};

// The bar sets' sums of a chart view's series, by their colours.
BarCounts Bars(const yelk::StationWindow& station, const char* view) {
  BarCounts counts;
  const QChart* chart = station.findChild<QChartView*>(view)->chart();
  for (QAbstractSeries* series : chart->series()) {
    auto* bars = qobject_cast<QAbstractBarSeries*>(series);
    if (!bars) continue;
    for (QBarSet* set : bars->barSets()) {
      double sum = 0;
      for (int i = 0; i < set->count(); ++i) {
        sum += set->at(i);
        counts.bars += set->at(i) > 0;
      }
      counts.colours << set->color().name();
      (set->color() == FailedRed ? counts.failed : set->color() == UnverifiedBlue ? counts.unverified : counts.passed) +=
          sum;
    }
  }
  return counts;
}

QList<QPointF> YieldPoints(const yelk::StationWindow& station) {
  const QChart* chart = station.findChild<QChartView*>("ShiftYield")->chart();
  for (QAbstractSeries* series : chart->series())
    if (auto* line = qobject_cast<QLineSeries*>(series)) return line->points();
  return {};
}

QString Counts(const yelk::StationWindow& station) { return station.findChild<QLabel*>("StationCounts")->text(); }

// Answers the next question box with Yes once it is up.
void AnswerYes(QWidget& owner) {
  auto* poll = new QTimer(&owner);
  QObject::connect(poll, &QTimer::timeout, [poll] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      poll->deleteLater();
      box->button(QMessageBox::Yes)->click();
    }
  });
  poll->start(50);
}

QString UtcText(qint64 millis) {
  return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc()).toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
}

QByteArray LogLine(qint64 time, bool ok, int serial) {
  return QString(R"({"time":"%1","port":"p","chip":"W78E58B","file":"a.bin","sum":"0000","crc":"0000",)"
                 R"("serial":%2,"steps":["erase","program","verify"],"ok":%3,"message":"%4","seconds":1.0})"
                 "\n")
      .arg(UtcText(time)).arg(serial).arg(ok ? "true" : "false", ok ? "dobry" : "zły")
      .toUtf8();
}

}  // namespace

class TestStationShift : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void chartsHoldTheShiftsChips();
  void unverifiedChipsApart_data();
  void unverifiedChipsApart();
  void countsComeBackWithinTheShift();
  void shiftBeginsWithTheDayOrOnRequest();
  void withoutALogTheChipsEndsAreCounted();
  void shiftReportFromTheLog();
  void shiftReportThroughItsDialog();

 private:
  yelk::StationSetup SetupFor(const Sims& sims, bool withLog = true);
  bool RunRound(yelk::StationWindow& station);

  QTemporaryDir m_dir;
  QString m_file, m_log;
};

void TestStationShift::initTestCase() {
  QVERIFY(m_dir.isValid());
  yelk::text::SetLanguage(yelk::text::Language::Polish);
  m_file = m_dir.filePath("app.bin");
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(0x300, '\x5a')) == 0x300);
  m_log = m_dir.filePath("line-7.jsonl");
}

// Every test a user configuration and a log of its own: no shift yet.
void TestStationShift::init() {
  static int run = 0;
  qputenv("XDG_CONFIG_HOME", m_dir.filePath(QString("config-%1").arg(++run)).toLocal8Bit());
  // A station of its own: no numbers handed out yet.
  qputenv("XDG_STATE_HOME", m_dir.filePath(QString("state-%1").arg(run)).toLocal8Bit());
  QFile::remove(m_log);
}

yelk::StationSetup TestStationShift::SetupFor(const Sims& sims, bool withLog) {
  yelk::StationSetup setup;
  setup.file = m_file;
  setup.chip = ChipIndex;
  for (const auto& sim : sims) setup.ports << sim->device();
  setup.serialField = "7FF0:4:be";
  setup.serialStart = 300;
  if (withLog) setup.log = m_log;
  setup.station = "line-7";
  return setup;
}

bool TestStationShift::RunRound(yelk::StationWindow& station) {
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  return finished.wait(RoundMs);
}

// Two chips pass and one refuses its program frames: the chips' chart has
// two passed and one failed, the yield's one point is 2 of 3, the failures'
// one bar is that chip; the counts say the same, and so after a second round.
void TestStationShift::chartsHoldTheShiftsChips() {
  Sims sims = StartSims({{}, {"--status-for", "1:12"}, {}});
  yelk::StationWindow station(SetupFor(sims));
  station.show();
  QCOMPARE(Bars(station, "ShiftChips").bars, 0);
  QVERIFY(RunRound(station));
  BarCounts chips = Bars(station, "ShiftChips");
  QCOMPARE(chips.passed, 2.0);
  QCOMPARE(chips.failed, 1.0);
  const QList<QPointF> yield = YieldPoints(station);
  QCOMPARE(yield.size(), 1);
  QVERIFY(qAbs(yield[0].y() - 200.0 / 3) < 0.01);
  const BarCounts failures = Bars(station, "ShiftFailures");
  QCOMPARE(failures.bars, 1);
  QCOMPARE(failures.passed, 1.0);  // one bar of one failure, in the failures' colour
  QVERIFY2(Counts(station).contains("Dobre: 2\nZłe: 1\nUzysk: 66.7 %"), qPrintable(Counts(station)));
  QVERIFY2(Counts(station).contains("Ostatni numer: 302"), qPrintable(Counts(station)));
  QVERIFY(RunRound(station));
  chips = Bars(station, "ShiftChips");
  QCOMPARE(chips.passed + chips.failed, 6.0);
  QVERIFY2(Counts(station).contains("Dobre: 4\nZłe: 2"), qPrintable(Counts(station)));
}

void TestStationShift::unverifiedChipsApart_data() {
  QTest::addColumn<bool>("withLog");
  QTest::newRow("read back from the log") << true;
  QTest::newRow("the chips' ends, no log") << false;
}

// Verify unchecked: two chips programmed and never read back, one refusing
// its program frames; then, verify checked, the same again. The chips'
// chart stacks passed, unverified (the tile's blue) and failed, the
// unverified apart from the passed as in the counts; the yield and its
// chart count them among the programmed; the shift's report (Polish) has
// them in a column of their own.
void TestStationShift::unverifiedChipsApart() {
  QFETCH(bool, withLog);
  Sims sims = StartSims({{}, {"--status-for", "1:12"}, {}});
  yelk::StationSetup setup = SetupFor(sims, withLog);
  setup.verify = false;
  yelk::StationWindow station(setup);
  station.show();
  QVERIFY(RunRound(station));
  BarCounts chips = Bars(station, "ShiftChips");
  QCOMPARE(chips.colours, (QStringList{"#2e7d32", "#1565c0", "#c62828"}));
  QCOMPARE(chips.passed, 0.0);
  QCOMPARE(chips.unverified, 2.0);
  QCOMPARE(chips.failed, 1.0);
  QVERIFY2(Counts(station).contains("Dobre: 0\nZłe: 1\nUzysk: 66.7 %\nBez sprawdzenia: 2\n"),
           qPrintable(Counts(station)));
  QList<QPointF> yield = YieldPoints(station);
  QCOMPARE(yield.size(), 1);
  QVERIFY(qAbs(yield[0].y() - 200.0 / 3) < 0.01);

  auto* verify = station.findChild<QCheckBox*>("StationVerify");
  QVERIFY(verify && !verify->isChecked());
  verify->click();
  QVERIFY(RunRound(station));
  chips = Bars(station, "ShiftChips");
  QCOMPARE(chips.passed, 2.0);
  QCOMPARE(chips.unverified, 2.0);
  QCOMPARE(chips.failed, 2.0);
  QVERIFY2(Counts(station).contains("Dobre: 2\nZłe: 2\nUzysk: 66.7 %\nBez sprawdzenia: 2\n"),
           qPrintable(Counts(station)));
  yield = YieldPoints(station);
  QCOMPARE(yield.size(), 1);
  QVERIFY(qAbs(yield[0].y() - 200.0 / 3) < 0.01);

  auto* panel = static_cast<yelk::ShiftPanel*>(station.findChild<QWidget*>("StationShift"));
  const QString path = m_dir.filePath(withLog ? "unverified-log.html" : "unverified.html");
  QVERIFY(panel->SaveReport(path));
  QFile page(path);
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  QVERIFY2(html.contains("<p>dobre: 2, bez sprawdzenia: 2, złe: 2, uzysk: 66.7 %</p>"), qPrintable(html.left(3000)));
  QVERIFY2(html.contains("<th class=\"n\">dobre</th><th class=\"n\">bez sprawdzenia</th><th class=\"n\">złe</th>"),
           qPrintable(html.left(3000)));
}

// The window closed and opened again within the shift reads its log since
// the shift began: the same counts and charts, and the next round adds to
// them.
void TestStationShift::countsComeBackWithinTheShift() {
  Sims sims = StartSims({{}, {}});
  const yelk::StationSetup setup = SetupFor(sims);
  {
    yelk::StationWindow station(setup);
    station.show();
    QVERIFY(RunRound(station));
    QVERIFY2(Counts(station).contains("Dobre: 2\n"), qPrintable(Counts(station)));
  }
  {
    yelk::StationWindow station(setup);
    station.show();
    QVERIFY2(Counts(station).contains("Dobre: 2\nZłe: 0\n"), qPrintable(Counts(station)));
    QCOMPARE(Bars(station, "ShiftChips").passed, 2.0);
    QVERIFY2(Counts(station).contains("Ostatni numer: 301"), qPrintable(Counts(station)));
    QVERIFY(RunRound(station));
    QVERIFY2(Counts(station).contains("Dobre: 4\n"), qPrintable(Counts(station)));
    // "Nowa zmiana", answered Yes: nothing counted, and so after a restart.
    AnswerYes(station);
    station.findChild<QPushButton*>("StationNewShift")->click();
    QVERIFY2(Counts(station).contains("Dobre: 0\nZłe: 0\n"), qPrintable(Counts(station)));
    QCOMPARE(Bars(station, "ShiftChips").bars, 0);
  }
  yelk::StationWindow station(setup);
  QVERIFY2(Counts(station).contains("Dobre: 0\nZłe: 0\n"), qPrintable(Counts(station)));
}

// A shift began at 06:00 today: at 12:00 its lines count, not those before
// it; the next day the kept shift is over until the first round begins
// another, which counts only what the log gets from then on.
void TestStationShift::shiftBeginsWithTheDayOrOnRequest() {
  const qint64 day = QDateTime(QDate(2026, 5, 4), QTime(0, 0)).toMSecsSinceEpoch();  // local midnight
  const qint64 hour = 3600 * 1000;
  qint64 now = day + 6 * hour;
  const auto clock = [&now] { return now; };
  {
    yelk::StationShift shift(nullptr, clock);
    shift.Open(m_log, "line-7");
    QVERIFY(!shift.Start());
    shift.RoundStarting(m_log, "line-7", "W78E58B", std::nullopt);
    QCOMPARE(*shift.Start(), now);
  }
  QFile log(m_log);
  QVERIFY(log.open(QIODevice::WriteOnly));
  log.write(LogLine(day + 5 * hour, true, 1) + LogLine(day + 7 * hour, true, 2) + LogLine(day + 8 * hour, false, 3) +
            "{torn\n");
  log.close();
  now = day + 12 * hour;
  yelk::StationShift later(nullptr, clock);
  later.Open(m_log, "line-7");
  QCOMPARE(later.Passed(), 1u);
  QCOMPARE(later.Failed(), 1u);
  QCOMPARE(*later.LastSerial(), 3u);
  QCOMPARE(later.Readings().size(), std::size_t(1));
  QCOMPARE(later.Readings()[0].damaged, 1u);

  now = day + 24 * hour + 7 * hour;
  yelk::StationShift nextDay(nullptr, clock);
  nextDay.Open(m_log, "line-7");
  QVERIFY(!nextDay.Start());
  QCOMPARE(nextDay.Passed(), 0u);
  nextDay.RoundStarting(m_log, "line-7", "W78E58B", std::nullopt);
  QCOMPARE(*nextDay.Start(), now);
  QVERIFY(log.open(QIODevice::Append));
  log.write(LogLine(now + 1000, true, 4));
  log.close();
  nextDay.ChipEnded({"p", 4, true, "dobry", 1.0, true});
  QCOMPARE(nextDay.Passed(), 1u);
  QCOMPARE(*nextDay.LastSerial(), 4u);
}

// No log: the chips' ends are the shift, for as long as the window is open.
void TestStationShift::withoutALogTheChipsEndsAreCounted() {
  Sims sims = StartSims({{}, {"--status-for", "1:12"}});
  yelk::StationWindow station(SetupFor(sims, false));
  QVERIFY(RunRound(station));
  const BarCounts chips = Bars(station, "ShiftChips");
  QCOMPARE(chips.passed, 1.0);
  QCOMPARE(chips.failed, 1.0);
  QVERIFY2(Counts(station).contains("Dobre: 1\nZłe: 1\n"), qPrintable(Counts(station)));
}

// "Raport zmiany" as a page and as a PDF, in the window's Polish, with the
// shift's chips.
void TestStationShift::shiftReportFromTheLog() {
  Sims sims = StartSims({{}, {"--status-for", "1:12"}, {}});
  yelk::StationWindow station(SetupFor(sims));
  QVERIFY(RunRound(station));
  auto* panel = station.findChild<QWidget*>("StationShift");
  QVERIFY(panel);
  bool saved = false;
  QVERIFY(QMetaObject::invokeMethod(panel, [&] {
    saved = static_cast<yelk::ShiftPanel*>(panel)->SaveReport(m_dir.filePath("shift.html")) &&
            static_cast<yelk::ShiftPanel*>(panel)->SaveReport(m_dir.filePath("shift.pdf"));
  }));
  QVERIFY(saved);
  QFile page(m_dir.filePath("shift.html"));
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  QVERIFY(html.contains("<html lang=\"pl\">"));
  QVERIFY(html.contains("<section class=\"station\" data-station=\"line-7\">"));
  QVERIFY2(html.contains("<p>dobre: 2, bez sprawdzenia: 0, złe: 1, uzysk: 66.7 %</p>"), qPrintable(html.left(3000)));
  QVERIFY(html.contains("(zmiana od "));
  QProcess text;
  text.start("pdftotext", {"-layout", m_dir.filePath("shift.pdf"), "-"});
  QVERIFY(text.waitForFinished(30000));
  const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
  QVERIFY2(pdf.contains("Stanowisko line-7") && pdf.contains("Raport Yelk ISP"), qPrintable(pdf));
}

// "Raport zmiany..." asks where with the program's own save dialog; the PDF
// chosen there and a name typed without its extension give name.pdf.
void TestStationShift::shiftReportThroughItsDialog() {
  Sims sims = StartSims({{}});
  yelk::StationWindow station(SetupFor(sims));
  station.show();
  QVERIFY(RunRound(station));
  const QString name = m_dir.filePath("chosen");
  QTimer poll;
  int tries = 0;
  bool answered = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (++tries > 100) return dialog->reject();  // two seconds: the test fails, it does not hang
    if (tries == 1) {
      const QString pdf = dialog->nameFilters().value(1);
      dialog->selectNameFilter(pdf);
      emit dialog->filterSelected(pdf);  // as the user's choice tells it
      dialog->setDirectory(m_dir.path());
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("chosen");  // typed
      return;
    }
    answered = true;
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which adds the extension
  });
  poll.start(20);
  station.findChild<QPushButton*>("StationShiftReport")->click();
  QVERIFY(answered);
  QFile pdf(name + ".pdf");
  QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
  QVERIFY(pdf.read(5) == "%PDF-");
  QVERIFY(!QFile::exists(name + ".html") && !QFile::exists(name));
}

QTEST_MAIN(TestStationShift)
#include "tst_station_shift.moc"
