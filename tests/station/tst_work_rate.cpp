// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Chips an hour as the station shows them, over the last hour of work: a
// shift told as rounds and chips at made-up times.
#include <QTest>
#include <chrono>
#include <optional>

#include "station/work_rate.h"

using namespace std::chrono_literals;
using yelk::WorkRate;

namespace {

// A round from `start` for `length`, with `chips` ending at its end.
void Round(WorkRate& rate, WorkRate::Time start, WorkRate::Clock::duration length, int chips) {
  rate.RoundStarted(start);
  for (int i = 0; i < chips; ++i) rate.ChipEnded(start + length);
  rate.RoundEnded(start + length);
}

double PerHour(const WorkRate& rate, WorkRate::Time now) { return rate.PerHour(now).value_or(-1); }

}  // namespace

class TestWorkRate : public QObject {
  Q_OBJECT
 private slots:
  void noFigureBeforeAMinuteOfWork();
  void steadyRoundsGiveTheirRate();
  void aLongPauseIsLeftOut();
  void shortBreaksAreWork();
  void onlyTheLastHourCounts();
  void aShiftLeftLiveOverAPause();
};

const WorkRate::Time T0{};

// One port failing at once is no rate of 1,800,000 an hour: nothing yet.
void TestWorkRate::noFigureBeforeAMinuteOfWork() {
  WorkRate rate;
  QVERIFY(!rate.PerHour(T0));
  Round(rate, T0 + 1s, 2ms, 1);
  QVERIFY(!rate.PerHour(T0 + 1s + 3ms));
  QVERIFY(!rate.PerHour(T0 + 30s));
  // The break after it is work while it is short: a figure once a minute
  // of work has gone by.
  QCOMPARE(PerHour(rate, T0 + 1s + 2ms + 60s), 3600.0 / 60.002);
}

// Four chips each 30 s of round and 30 s of putting in new ones: 240 an
// hour, at every round's end.
void TestWorkRate::steadyRoundsGiveTheirRate() {
  WorkRate rate;
  for (int round = 0; round < 10; ++round) Round(rate, T0 + round * 60s, 30s, 4);
  QCOMPARE(PerHour(rate, T0 + 9 * 60s + 30s), 4.0 * 10 / (9.5 / 60));
  QCOMPARE(PerHour(rate, T0 + 10 * 60s), 240.0);
}

// A pause of 20 minutes between rounds counts for nothing: the rate after it
// is the rate of the work, not of the work and the pause (which gave 185
// after a five-minute break).
void TestWorkRate::aLongPauseIsLeftOut() {
  WorkRate rate;
  for (int round = 0; round < 10; ++round) Round(rate, T0 + round * 60s, 30s, 4);
  // Ten rounds and the nine breaks between them: 9.5 minutes of work.
  const WorkRate::Time back = T0 + 9 * 60s + 30s + 20min;
  QCOMPARE(PerHour(rate, back - 1s), 40.0 / (9.5 / 60));  // the pause is no work while it lasts either
  QCOMPARE(rate.Work(back), 9min + 30s);
  Round(rate, back, 30s, 4);
  QCOMPARE(PerHour(rate, back + 30s), 44.0 / (10.0 / 60));
  QCOMPARE(rate.Work(back + 30s), 10min);
}

// A break of up to five minutes (new chips, a word with a colleague) is
// part of the work.
void TestWorkRate::shortBreaksAreWork() {
  WorkRate rate;
  Round(rate, T0, 30s, 4);
  Round(rate, T0 + 30s + 4min, 30s, 4);
  QCOMPARE(rate.Work(T0 + 30s + 4min + 30s), 5min);
  QCOMPARE(PerHour(rate, T0 + 5min), 8.0 * 12);
  Round(rate, T0 + 5min + 5min + 1s, 30s, 4);  // a break of 5 min 1 s is no work
  QCOMPARE(rate.Work(T0 + 10min + 31s), 5min + 30s);
}

// After two hours of work at two rates only the last hour's chips count.
void TestWorkRate::onlyTheLastHourCounts() {
  WorkRate rate;
  for (int round = 0; round < 60; ++round) Round(rate, T0 + round * 60s, 60s, 2);  // 120 an hour
  for (int round = 60; round < 90; ++round) Round(rate, T0 + round * 60s, 60s, 5);  // 300 an hour
  QCOMPARE(PerHour(rate, T0 + 90min), 30 * 2.0 + 30 * 5.0);
  for (int round = 90; round < 120; ++round) Round(rate, T0 + round * 60s, 60s, 5);
  QCOMPARE(PerHour(rate, T0 + 120min), 300.0);
}

// A shift of two sockets whose chips overlap, 30 s each, then left live
// with no chip for 20 minutes, then two more: the pause is no work, as
// between rounds; the short gap between the chips is.
void TestWorkRate::aShiftLeftLiveOverAPause() {
  WorkRate rate;
  rate.ChipsRunning(T0, 1);
  rate.ChipsRunning(T0 + 10s, 2);
  rate.ChipEnded(T0 + 30s);
  rate.ChipsRunning(T0 + 30s, 1);
  rate.ChipEnded(T0 + 40s);
  rate.ChipsRunning(T0 + 40s, 0);
  rate.ChipsRunning(T0 + 60s, 1);
  rate.ChipEnded(T0 + 90s);
  rate.ChipsRunning(T0 + 90s, 0);
  const WorkRate::Time back = T0 + 90s + 20min;
  QCOMPARE(rate.Work(back), 90s);
  rate.ChipsRunning(back, 1);
  rate.ChipEnded(back + 30s);
  rate.ChipsRunning(back + 30s, 0);
  QCOMPARE(rate.Work(back + 30s), 2min);
  QCOMPARE(PerHour(rate, back + 30s), 4.0 / (2.0 / 60));
}

QTEST_GUILESS_MAIN(TestWorkRate)
#include "tst_work_rate.moc"
