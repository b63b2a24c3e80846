// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reply timer's rules over a real QTimer, with short intervals.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "link/reply_timer.h"

using yelk::QtReplyTimer;

// Checks QtReplyTimer's interval and on/off rules by counting its OnTimer signals while real
// milliseconds pass. Signals come only while an event loop runs, so every wait is a Qt one (qWait,
// QTRY_VERIFY or the spy's own wait). Silence is shown by waiting longer than the interval and
// finding the count unchanged, and a restart is told from a continued countdown by when the first
// signal comes.
class TestReplyTimer : public QObject {
  Q_OBJECT

 private slots:
  void startsOffAtEightSeconds();
  void firesAndRepeatsUntilTurnedOff();
  void turningOffCancels();
  void intervalWhileOffStartsNothing();
  void writeDuringCountdown_data();
  void writeDuringCountdown();
};

void TestReplyTimer::startsOffAtEightSeconds() {
  QtReplyTimer timer;
  QCOMPARE(timer.Interval(), 8000u);
  QVERIFY(!timer.Enabled());
}

void TestReplyTimer::firesAndRepeatsUntilTurnedOff() {
  QtReplyTimer timer;
  QSignalSpy fired(&timer, &QtReplyTimer::OnTimer);
  timer.SetInterval(20);
  timer.SetEnabled(true);
  QVERIFY(timer.Enabled());
  QTRY_VERIFY(fired.count() >= 2);
  QVERIFY(timer.Enabled());
  timer.SetEnabled(false);
  // Read after turning off, as more than two signals may have come; the 60 ms wait then spans
  // three intervals.
  const auto count = fired.count();
  QTest::qWait(60);
  QCOMPARE(fired.count(), count);
}

void TestReplyTimer::turningOffCancels() {
  QtReplyTimer timer;
  QSignalSpy fired(&timer, &QtReplyTimer::OnTimer);
  timer.SetInterval(30);
  timer.SetEnabled(true);
  timer.SetEnabled(false);
  QVERIFY(!timer.Enabled());
  QTest::qWait(90);
  QCOMPARE(fired.count(), 0);
}

void TestReplyTimer::intervalWhileOffStartsNothing() {
  QtReplyTimer timer;
  QSignalSpy fired(&timer, &QtReplyTimer::OnTimer);
  timer.SetInterval(20);
  timer.SetInterval(30);
  QVERIFY(!timer.Enabled());
  QTest::qWait(80);
  QCOMPARE(fired.count(), 0);
  QCOMPARE(timer.Interval(), 30u);
}

// A countdown of 400 ms runs for 250 ms, then something is written. The
// first expiry comes at 400 ms if the countdown went on, or at 250 ms plus
// the (new) interval if it restarted.
void TestReplyTimer::writeDuringCountdown_data() {
  QTest::addColumn<QString>("write");  // "interval" or "enabled"
  QTest::addColumn<unsigned>("value");
  QTest::addColumn<int>("earliest");
  QTest::addColumn<int>("latest");
  // A restart at 250 ms would fire at about 650 ms, past the 600 ms limit.
  QTest::newRow("equal interval: countdown goes on") << "interval" << 400u << 380 << 600;
  QTest::newRow("enabled again: countdown goes on") << "enabled" << 1u << 380 << 600;
  QTest::newRow("longer interval restarts") << "interval" << 500u << 730 << 1100;
  // Expected at 250 + 300 = 550 ms; a countdown that went on would fire at about 400 ms, before
  // the 530 ms bound.
  QTest::newRow("shorter interval restarts") << "interval" << 300u << 530 << 800;
}

void TestReplyTimer::writeDuringCountdown() {
  QFETCH(QString, write);
  QFETCH(unsigned, value);
  QFETCH(int, earliest);
  QFETCH(int, latest);
  QtReplyTimer timer;
  QSignalSpy fired(&timer, &QtReplyTimer::OnTimer);
  timer.SetInterval(400);
  QElapsedTimer clock;
  // Started before the timer, so that elapsed includes the whole countdown.
  clock.start();
  timer.SetEnabled(true);
  QTest::qWait(250);
  // An expiry this early would make the wait below measure the second one.
  QCOMPARE(fired.count(), 0);
  if (write == "interval") {
    timer.SetInterval(value);
    QCOMPARE(timer.Interval(), value);
  } else {
    timer.SetEnabled(value != 0);
  }
  QVERIFY(timer.Enabled());
  QVERIFY(fired.wait(2000));
  const qint64 elapsed = clock.elapsed();
  QVERIFY2(elapsed >= earliest && elapsed <= latest, qPrintable(QString::number(elapsed) + " ms"));
}

QTEST_GUILESS_MAIN(TestReplyTimer)
#include "tst_reply_timer.moc"
