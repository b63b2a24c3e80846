// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a round's numbers come from, seen from the round: counted on from
// the start, reserved in a serial file or in the database (a SQLite file and
// the test cluster), always before the first chip starts; a port that does
// not open takes none, the next round and the next run go on, and a
// reservation the database does not answer touches no chip and hands no
// number out twice.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "job_gate.h"
#include "production/database/database_thread.h"
#include "production/serial_file.h"
#include "production_fixture.h"
#include "recording_view.h"

using namespace yelk;
using namespace yelk::test;
using production::ChipJob;
using production::ProductionOptions;
using production::Rounds;

namespace {

const SerialField Field{0x100, 2, SerialFormat::BigEndian};

ChipJob ProgramJob(const MemoryImage& image) {
  return {image, "image.bin", {production::EraseStep, production::ProgramStep}};
}

// The numbers the round stamped, in port order (0: none).
QList<unsigned> Serials(const RecordingView& view) {
  QList<unsigned> serials;
  for (const production::ChipSummary& chip : view.lastReport->chips) serials << unsigned(chip.serial.value_or(0));
  return serials;
}

// The field's number in a chip's flash.
unsigned Stamped(SimProcess& sim) {
  const QByteArray flash = sim.dump();
  return flash.size() > 0x101 ? unsigned(std::uint8_t(flash[0x100])) << 8 | std::uint8_t(flash[0x101]) : 0;
}

}  // namespace

class TestNumbering : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void countingGoesOnAcrossRounds();
  void serialFileReservedBeforeAnyChipStarts();
  void databaseReservesBeforeAnyChipStarts_data();
  void databaseReservesBeforeAnyChipStarts();
  void reservationNotAnsweredTouchesNoChip_data();
  void reservationNotAnsweredTouchesNoChip();

 private:
  void Engines();
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // The database's next free number of the row (the test's own connection).
  qint64 NextFree(const QString& engine, const QString& row);
  std::string Target(const QString& engine) const {
    return engine == "pg" ? uri_.toStdString() : Path("floor.sqlite").toStdString();
  }
  QTemporaryDir dir_;
  QString uri_;
};

void TestNumbering::initTestCase() {
  QVERIFY(dir_.isValid());
  qputenv("XDG_STATE_HOME", Path("state").toUtf8());  // the spools
  uri_ = ClusterState("uri");
  QVERIFY(OpenCluster("pg"));
}

void TestNumbering::cleanupTestCase() { QSqlDatabase::database("pg").close(); }

void TestNumbering::Engines() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("SQLite") << "sqlite";
  QTest::newRow("PostgreSQL") << "pg";
}

qint64 TestNumbering::NextFree(const QString& engine, const QString& row) {
  if (engine == "sqlite" && !QSqlDatabase::contains("sqlite")) {
    QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
    sqlite.setDatabaseName(Path("floor.sqlite"));
    if (!sqlite.open()) return -1;
  }
  const QVariantList values = FirstRow(engine, "SELECT next_free FROM yelkisp_serials WHERE name = ?", {row});
  return values.isEmpty() ? -1 : values[0].toLongLong();
}

// The second adapter is missing in the first round and plugged in for the
// second: the missing port takes no number, and the count goes on.
void TestNumbering::countingGoesOnAcrossRounds() {
  Sims sims = StartSims(2);
  const QString late = Path("late-tty");
  QFile::remove(late);
  ProductionOptions options;
  options.ports = {sims[0]->device().toStdString(), late.toStdString()};
  options.serialField = Field;
  options.serialStart = 10;
  options.handsOutNumbers = true;
  RecordingView view(2);
  Rounds rounds(options, ProgramJob(ChipImage(0x200, 1)), view);
  QVERIFY(RunRound(rounds));
  QCOMPARE(Serials(view), QList<unsigned>({10, 0}));
  QVERIFY(QFile::link(sims[1]->device(), late));
  QVERIFY(RunRound(rounds));
  QCOMPARE(Serials(view), QList<unsigned>({11, 12}));
  QVERIFY(sims[0]->stop() && sims[1]->stop());
  QCOMPARE(Stamped(*sims[0]), 11u);
  QCOMPARE(Stamped(*sims[1]), 12u);
}

// The file holds the round's next free number when the first chip starts;
// the next round and the next run go on from it, whatever their start.
void TestNumbering::serialFileReservedBeforeAnyChipStarts() {
  Sims sims = StartSims(2);
  const QString file = Path("next.txt");
  ProductionOptions options;
  options.ports = PortsOf(sims);
  options.serialField = Field;
  options.serialStart = 100;
  options.serialFile = file.toStdString();
  options.handsOutNumbers = true;
  RecordingView view(2);
  QList<qint64> inFile;  // at each chip's start
  view.chipStarted = [&](std::size_t) { inFile << qint64(production::ReadNextSerial(file.toStdString()).value_or(0)); };
  {
    Rounds rounds(options, ProgramJob(ChipImage(0x200, 2)), view);
    QVERIFY(RunRound(rounds));
    QCOMPARE(Serials(view), QList<unsigned>({100, 101}));
    QVERIFY(RunRound(rounds));
    QCOMPARE(Serials(view), QList<unsigned>({102, 103}));
  }
  options.serialStart = 1;
  Rounds nextRun(options, ProgramJob(ChipImage(0x200, 2)), view);
  QVERIFY(RunRound(nextRun));
  QCOMPARE(Serials(view), QList<unsigned>({104, 105}));
  QCOMPARE(inFile, QList<qint64>({102, 102, 104, 104, 106, 106}));
}

void TestNumbering::databaseReservesBeforeAnyChipStarts_data() { Engines(); }

// Two chips and a port that does not open, round after round, then another
// station on the same numbering: the row is advanced when the first chip
// starts, the missing port takes no number, the numbers follow each other.
void TestNumbering::databaseReservesBeforeAnyChipStarts() {
  QFETCH(QString, engine);
  Sims sims = StartSims(2);
  const QString row = "core-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  ProductionOptions options;
  options.ports = {sims[0]->device().toStdString(), Path("no-such-tty").toStdString(), sims[1]->device().toStdString()};
  options.serialField = Field;
  options.serialStart = 500;
  options.db = Target(engine);
  options.serialName = row.toStdString();
  options.station = "numbering";
  options.handsOutNumbers = true;
  RecordingView view(3);
  QList<qint64> inRow;
  view.chipStarted = [&](std::size_t) { inRow << NextFree(engine, row); };
  {
    Rounds rounds(options, ProgramJob(ChipImage(0x200, 3)), view);
    QVERIFY(RunRound(rounds));
    QCOMPARE(Serials(view), QList<unsigned>({500, 0, 501}));
    QVERIFY(RunRound(rounds));
    QCOMPARE(Serials(view), QList<unsigned>({502, 0, 503}));
  }
  options.ports.erase(options.ports.begin() + 1);
  options.serialStart = 1;  // the row's number wins
  options.station = "numbering, another";
  RecordingView other(2);
  other.chipStarted = [&](std::size_t) { inRow << NextFree(engine, row); };
  Rounds anotherStation(options, ProgramJob(ChipImage(0x200, 3)), other);
  QVERIFY(RunRound(anotherStation));
  QCOMPARE(Serials(other), QList<unsigned>({504, 505}));
  QCOMPARE(inRow, QList<qint64>({502, 502, 504, 504, 506, 506}));
}

void TestNumbering::reservationNotAnsweredTouchesNoChip_data() { Engines(); }

// The reservation held past its deadline: the round is refused in the
// hurried time with the reason, no chip gets a byte; let go, the held
// reservation takes its numbers, and the round after a reopen gets the
// next ones: a gap, never a number twice.
void TestNumbering::reservationNotAnsweredTouchesNoChip() {
  QFETCH(QString, engine);
  Sims sims = StartSims(2);
  const QString row = "core-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  ProductionOptions options;
  options.ports = PortsOf(sims);
  options.serialField = Field;
  options.serialStart = 70;
  options.db = Target(engine);
  options.serialName = row.toStdString();
  options.station = "numbering, held";
  options.handsOutNumbers = true;
  JobGate gate("reserving numbers");
  RecordingView view(2);
  Rounds rounds(options, ProgramJob(ChipImage(0x200, 4)), view, {}, gate.Seam());
  view.events.clear();  // a slow connect's notices, on a busy machine
  QElapsedTimer clock;
  clock.start();
  QString refused;
  try {
    rounds.Start([](const production::RoundOutcome&) { QFAIL("a round without numbers ran"); });
  } catch (const production::DatabaseError& error) {
    refused = QString::fromUtf8(error.what());
  }
  QVERIFY(clock.elapsed() < 1000);
  QCOMPARE(refused, "yelkisp-cli: the database cannot be used (" +
                        QString::fromStdString(production::ParseDatabaseTarget(*options.db).shown) +
                        ": no answer in time: reserving numbers, 10 s)");
  QCOMPARE(view.events, QStringList({"round 1", "0 opened", "1 opened",
                                     "waiting: yelkisp-cli: waiting for the database (reserving numbers)"}));
  QVERIFY(!rounds.Running());
  QVERIFY(!rounds.Database().connected);
  gate.Open();
  QTRY_VERIFY(!production::DatabaseThread::LeftBehind());
  QCOMPARE(NextFree(engine, row), 72);  // the held reservation, let go, took 70 and 71
  QCOMPARE(QString::fromStdString(rounds.ReopenDatabase()), QString());
  QVERIFY(RunRound(rounds));
  QCOMPARE(Serials(view), QList<unsigned>({72, 73}));
  QCOMPARE(FramesSeen(sims), QList<unsigned>({5, 5}));  // the second round's only
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
