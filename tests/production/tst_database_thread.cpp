// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The database's own thread on a SQLite file, its jobs held on command and
// its time hurried through the seam: a job past its deadline loses the
// database and leaves the thread behind, a stop ends a wait but loses
// nothing, a long wait is told once, a new thread takes over, and a thread
// stuck in a call never holds up the one that closes it.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <set>
#include <thread>

#include "job_gate.h"
#include "production/database/database_deadlines.h"
#include "production/database/database_thread.h"

using namespace yelk;
using namespace yelk::production;
using yelk::test::JobGate;

namespace {

const std::string Held = "held job";

QString Text(const std::exception& error) { return QString::fromUtf8(error.what()); }

// What the waits take once hurried: a deadline of `time`.
qint64 Hurried(std::chrono::milliseconds time) { return time.count() / yelk::test::GateSpeed; }

}  // namespace

class TestDatabaseThread : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void cleanup();
  void jobsRunInTurnOnTheirThread();
  void jobPastItsDeadlineLosesTheDatabase();
  void newThreadTakesOverAfterALoss();
  void stopEndsTheWaitButLosesNothing();
  void longWaitIsToldOnce();
  void connectThatDoesNotEnd_data();
  void connectThatDoesNotEnd();
  void stuckThreadIsLeftBehindAtClose();

 private:
  std::unique_ptr<DatabaseThread> Open(const JobGate& gate, std::function<bool()> stop = {});
  std::string File() const { return dir_.filePath("floor.sqlite").toStdString(); }
  QTemporaryDir dir_;
  QStringList notices_;
};

// The notices of a slow connect (a busy machine) are not the case's.
std::unique_ptr<DatabaseThread> TestDatabaseThread::Open(const JobGate& gate, std::function<bool()> stop) {
  auto database = std::make_unique<DatabaseThread>(
      ParseDatabaseTarget(File()), production::DatabaseTrace(), [this](const std::string& line) { notices_ << QString::fromStdString(line); },
      std::move(stop), gate.Seam());
  notices_.clear();
  return database;
}

// Whatever a case did, the threads it left behind end once their gate opens.
void TestDatabaseThread::cleanup() { QTRY_VERIFY(!DatabaseThread::LeftBehind()); }

// Jobs run in the order they were handed over, on the database's thread,
// each with the same connection; a job's error comes back to its caller.
void TestDatabaseThread::jobsRunInTurnOnTheirThread() {
  JobGate gate(Held);
  const auto database = Open(gate);
  std::vector<int> order;
  std::set<std::thread::id> threads;
  std::set<QString> connections;
  std::shared_ptr<DatabaseJob> last;
  for (int job = 0; job < 3; ++job)
    last = database->Post("job", deadline::Row, [&, job](FloorDatabase& floor) {
      order.push_back(job);
      threads.insert(std::this_thread::get_id());
      connections.insert(floor.Name());
      floor.Run("SELECT 1");
    });
  QCOMPARE(database->Wait(last), DatabaseWait::Done);
  QCOMPARE(order, std::vector<int>({0, 1, 2}));
  QCOMPARE(threads.size(), 1u);
  QVERIFY(*threads.begin() != std::this_thread::get_id());
  QCOMPARE(connections.size(), 1u);
  try {
    database->Call("refused", deadline::Row, [](FloorDatabase& floor) { floor.Run("SELECT * FROM no_such_table"); });
    QFAIL("the job's error did not come back");
  } catch (const DatabaseError& error) {
    QVERIFY2(Text(error).contains("no_such_table"), error.what());
  }
  QVERIFY(!database->Lost());
}

// A job held past its deadline: the wait ends as lost in the hurried time,
// the thread is left behind in the call, every later job is lost at once
// and never runs, and a caller is told which job did not answer.
void TestDatabaseThread::jobPastItsDeadlineLosesTheDatabase() {
  JobGate gate(Held);
  const auto database = Open(gate);
  bool heldRan = false;
  bool laterRan = false;
  QElapsedTimer clock;
  clock.start();
  const auto held = database->Post(Held, deadline::Row, [&](FloorDatabase&) { heldRan = true; });
  const auto queued = database->Post("queued", deadline::Row, [&](FloorDatabase&) { laterRan = true; });
  QVERIFY(clock.elapsed() < 100);  // handing a job over never waits for the thread
  QCOMPARE(database->Wait(queued), DatabaseWait::Lost);  // the held job's deadline, not the queued one's
  QVERIFY2(clock.elapsed() >= Hurried(deadline::Row) && clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
  QVERIFY(database->Lost());
  QCOMPARE(QString::fromStdString(database->LostReason()), "no answer in time: held job, 6 s");
  QVERIFY(DatabaseThread::LeftBehind());
  QCOMPARE(database->Wait(held), DatabaseWait::Lost);
  clock.restart();
  try {
    database->Call("later", deadline::Row, [&](FloorDatabase&) { laterRan = true; });
    QFAIL("a job after the loss ran");
  } catch (const DatabaseError& error) {
    QCOMPARE(Text(error), "yelkisp-cli: the database cannot be used (" + QString::fromStdString(File()) +
                              ": no answer in time: held job, 6 s)");
  }
  QVERIFY(clock.elapsed() < 100);
  gate.Open();
  QTRY_VERIFY(!DatabaseThread::LeftBehind());
  QVERIFY(heldRan);  // the call the thread was stuck in did end
  QVERIFY(!laterRan);
}

// Reopen after a loss: a new thread and connection, the old thread still
// stuck; the jobs go to the new one.
void TestDatabaseThread::newThreadTakesOverAfterALoss() {
  JobGate gate(Held);
  const auto database = Open(gate);
  QString before, after;
  database->Call("name", deadline::Row, [&](FloorDatabase& floor) { before = floor.Name(); });
  QCOMPARE(database->Wait(database->Post(Held, deadline::Row, [](FloorDatabase&) {})), DatabaseWait::Lost);
  const std::string identity = database->Identity();
  QCOMPARE(QString::fromStdString(database->Reopen()), QString());
  QVERIFY(!database->Lost());
  QVERIFY(database->LostReason().empty());
  QVERIFY(DatabaseThread::LeftBehind());  // the old thread is still in its call
  database->Call("name", deadline::Row, [&](FloorDatabase& floor) { after = floor.Name(); });
  QVERIFY(after != before);
  QCOMPARE(database->Identity(), identity);
  QCOMPARE(QString::fromStdString(database->Reopen()), QString());  // a live one is only checked
}

// A stop while a job is held: after AfterStop the wait ends as stopped, the
// database is not lost, and the job, let go, ends as done.
void TestDatabaseThread::stopEndsTheWaitButLosesNothing() {
  JobGate gate(Held);
  std::atomic<bool> stop{false};
  const auto database = Open(gate, [&] { return stop.load(); });
  const auto job = database->Post(Held, deadline::Row, [](FloorDatabase&) {});
  stop = true;
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(database->Wait(job), DatabaseWait::Stopped);
  QVERIFY(clock.elapsed() >= Hurried(deadline::AfterStop) && clock.elapsed() < Hurried(deadline::Row));
  QVERIFY(!database->Lost());
  try {
    database->Call(Held, deadline::Row, [](FloorDatabase&) {});
    QFAIL("the stop did not end the call");
  } catch (const DatabaseWaitStopped& error) {
    QCOMPARE(Text(error),
             "yelkisp-cli: the database cannot be used (" + QString::fromStdString(File()) + ": stopped while held job)");
  }
  stop = false;
  gate.Open();
  QCOMPARE(database->Wait(job), DatabaseWait::Done);
  QVERIFY(!database->Lost());
}

// After Patience the wait says what it waits for, once; the job that then
// ends within its deadline is done.
void TestDatabaseThread::longWaitIsToldOnce() {
  JobGate gate(Held);
  const auto database = Open(gate);
  QElapsedTimer clock;
  const auto job = database->Post(Held, deadline::Row, [](FloorDatabase&) {});
  clock.start();
  QTRY_COMPARE(gate.Arrived(), 1);
  // The second half of the deadline passes after the notice, then the gate opens.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(Hurried(deadline::Row) / 2));
    gate.Open();
  });
  QCOMPARE(database->Wait(job), DatabaseWait::Done);
  opener.join();
  QCOMPARE(notices_, QStringList{"yelkisp-cli: waiting for the database (held job)"});
  QVERIFY(clock.elapsed() >= Hurried(deadline::Row) / 2);
  QVERIFY(!database->Lost());
}

void TestDatabaseThread::connectThatDoesNotEnd_data() {
  QTest::addColumn<bool>("stop");
  QTest::addColumn<QString>("reason");
  QTest::newRow("past its deadline") << false << "no answer in time: connecting, 12 s";
  QTest::newRow("stopped") << true << "stopped while connecting";
}

// The connection is a job too: the thread that cannot connect in time, or
// is stopped, refuses the run with the reason.
void TestDatabaseThread::connectThatDoesNotEnd() {
  QFETCH(bool, stop);
  QFETCH(QString, reason);
  JobGate gate("connecting");
  QElapsedTimer clock;
  clock.start();
  QString refused;
  bool stoppedKind = false;
  try {
    Open(gate, [stop] { return stop; });
    QFAIL("the thread connected through a held gate");
  } catch (const DatabaseError& error) {
    refused = Text(error);
    stoppedKind = dynamic_cast<const DatabaseWaitStopped*>(&error) != nullptr;
  }
  QCOMPARE(refused, "yelkisp-cli: the database cannot be used (" + QString::fromStdString(File()) + ": " + reason + ")");
  QCOMPARE(stoppedKind, stop);
  QVERIFY(clock.elapsed() < (stop ? Hurried(deadline::Connect) : 1000));
  QVERIFY(DatabaseThread::LeftBehind());
}

// Closing waits AfterStop for a thread in a call, then lets it go: the
// station's window never hangs on a frozen server.
void TestDatabaseThread::stuckThreadIsLeftBehindAtClose() {
  JobGate gate(Held);
  auto database = Open(gate);
  database->Post(Held, deadline::Row, [](FloorDatabase&) {});
  QTRY_COMPARE(gate.Arrived(), 1);
  QElapsedTimer clock;
  clock.start();
  database.reset();
  QVERIFY(clock.elapsed() >= Hurried(deadline::AfterStop) && clock.elapsed() < Hurried(deadline::Row));
  QVERIFY(DatabaseThread::LeftBehind());
  gate.Open();
  QTRY_VERIFY(!DatabaseThread::LeftBehind());
}

QTEST_GUILESS_MAIN(TestDatabaseThread)
#include "tst_database_thread.moc"
