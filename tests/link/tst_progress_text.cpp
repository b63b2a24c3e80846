// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar's text: percentage, then the time left at the rate so far.
#include <QTest>

#include "link/progress_text.h"

using namespace yelk;

using Steps = QList<QPair<int, qint64>>;  // (position 0..1000, clock in ms)

class TestProgressText : public QObject {
  Q_OBJECT
 private slots:
  void texts_data();
  void texts();
  void durations_data();
  void durations();
};

void TestProgressText::texts_data() {
  QTest::addColumn<Steps>("steps");
  QTest::addColumn<QString>("text");  // after the last step
  QTest::newRow("idle") << Steps{{0, 0}} << "";
  QTest::newRow("first position: percentage only") << Steps{{10, 5000}} << "1%";
  QTest::newRow("rate not settled yet") << Steps{{10, 0}, {40, 999}} << "4%";
  // 270 thousandths in 27 s: 630 more take 63 s.
  QTest::newRow("37% — 1:03") << Steps{{100, 0}, {370, 27000}} << "37% — 1:03";
  QTest::newRow("a 128 KiB run at 9600 baud") << Steps{{1, 0}, {370, 118000}} << "37% — 3:22";
  QTest::newRow("left time rounded up") << Steps{{100, 0}, {999, 10000}} << "99% — 0:01";
  QTest::newRow("full") << Steps{{100, 0}, {1000, 9000}} << "100% — 0:00";
  QTest::newRow("back to idle") << Steps{{100, 0}, {500, 4000}, {0, 5000}} << "";
  // A new run after idle, or one that starts lower (verify after program),
  // is timed from its own start.
  QTest::newRow("new run after idle") << Steps{{100, 0}, {900, 1000}, {0, 2000}, {10, 3000}, {20, 4000}}
                                      << "2% — 1:38";
  QTest::newRow("lower position starts over") << Steps{{100, 0}, {900, 1000}, {10, 3000}, {20, 4000}}
                                              << "2% — 1:38";
  QTest::newRow("no headway: no estimate") << Steps{{500, 0}, {500, 60000}} << "50%";
  QTest::newRow("an hour and more") << Steps{{1, 0}, {2, 5000}} << "0% — 1:23:10";
}

void TestProgressText::texts() {
  QFETCH(Steps, steps);
  ProgressText progress;
  std::string text;
  for (const auto& [position, ms] : steps) text = progress.Update(position, ms);
  QTEST(QString::fromStdString(text), "text");
}

void TestProgressText::durations_data() {
  QTest::addColumn<qint64>("seconds");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << qint64(0) << "0:00";
  QTest::newRow("nine seconds") << qint64(9) << "0:09";
  QTest::newRow("3:12") << qint64(192) << "3:12";
  QTest::newRow("59:59") << qint64(3599) << "59:59";
  QTest::newRow("an hour") << qint64(3600) << "1:00:00";
  QTest::newRow("negative is zero") << qint64(-5) << "0:00";
}

void TestProgressText::durations() {
  QFETCH(qint64, seconds);
  QTEST(QString::fromStdString(DurationText(seconds)), "text");
}

QTEST_APPLESS_MAIN(TestProgressText)
#include "tst_progress_text.moc"
