// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The station with "Automatyczny start", the real window offscreen, against
// simulated sockets whose chips the test takes out and puts in: each tile
// shows its own socket through a swap (WŁÓŻ UKŁAD, the step, DOBRY with
// "wyjmij układ" until the chip is out), Przerwij ends the shift and stops
// a running chip, and the setting comes from the set-up, the saved
// configuration and `yelkisp --production --auto`.
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/texts.h"
#include "json_lines.h"
#include "link/frame.h"
#include "sim_chips.h"
#include "station/port_tile.h"
#include "station/station_arguments.h"
#include "station/station_setup.h"
#include "station/station_window.h"

namespace {

constexpr int ChipIndex = 3;  // W78E58B, as the simulated sockets are
constexpr int StateMs = 5000;
constexpr int RunMs = 30000;

using yelk::PortTile;
using yelk::test::Sims;
using yelk::test::StartSockets;

QString Utf8(const char* text) { return QString::fromUtf8(text); }


bool TileShows(const PortTile& tile, const char* word, int ms = StateMs) {
  return QTest::qWaitFor([&] { return tile.StateWord() == Utf8(word); }, ms);
}

}  // namespace

class TestStationAuto : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void tilesThroughASwap();
  void przerwijStopsTheRunningChip();
  void chipLeftInIsNotStartedByTheNextShift();
  void numbersRunningOutEndTheShiftAsAProblem();
  void adapterPulledAndPluggedBackKeepsTheVerdict();
  void startAboveTheRecordStaysAfterAShiftWithNoChip();
  void settingIsKeptAndGivenOnTheCommandLine();

 private:
  yelk::StationSetup SetupFor(const Sims& sims);

  QTemporaryDir m_dir;
  QString m_file;
};

void TestStationAuto::initTestCase() {
  QVERIFY(m_dir.isValid());
  yelk::text::SetLanguage(yelk::text::Language::Polish);
  qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
  qputenv("XDG_STATE_HOME", m_dir.filePath("state").toLocal8Bit());
  m_file = m_dir.filePath("app.bin");
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1024, '\x3C')) == 1024);
}

yelk::StationSetup TestStationAuto::SetupFor(const Sims& sims) {
  yelk::StationSetup setup;
  setup.file = m_file;
  setup.chip = ChipIndex;
  for (const auto& sim : sims) setup.ports << sim->device();
  setup.serialField = "0700:2:be";
  setup.serialStart = 41;
  setup.log = m_dir.filePath(QString("auto-%1.jsonl").arg(QDateTime::currentMSecsSinceEpoch()));
  setup.autoStart = true;
  return setup;
}

// Socket 1 stays empty; socket 0 gets a chip, keeps it a while after its
// run, then the next one. Start locks the set-up for the whole shift;
// Przerwij ends it and the counts hold both chips.
void TestStationAuto::tilesThroughASwap() {
  Sims sims = StartSockets(2);
  const yelk::StationSetup setup = SetupFor(sims);
  yelk::StationWindow station(setup);
  station.show();
  station.StartRound();
  const PortTile& tile = *station.Tiles()[0];
  const PortTile& empty = *station.Tiles()[1];
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QVERIFY(TileShows(empty, yelk::text::StationInsertChip));
  QVERIFY(station.RoundRunning());
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationPassed));
  QCOMPARE(tile.SerialText(), QStringLiteral("Nr 41"));
  QVERIFY(QTest::qWaitFor([&] { return tile.ProgressText() == Utf8(yelk::text::StationTakeOut); }, StateMs));
  QTest::qWait(1500);  // left in: asked again, never started again
  QCOMPARE(tile.StateWord(), Utf8(yelk::text::StationPassed));
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QCOMPARE(tile.SerialText(), QString());
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(TileShows(tile, yelk::text::StationPassed));
  QCOMPARE(tile.SerialText(), QStringLiteral("Nr 42"));
  QCOMPARE(empty.StateWord(), Utf8(yelk::text::StationInsertChip));
  QVERIFY(!station.findChild<QCheckBox*>("StationAutoStart")->isEnabled());
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StopRound();
  QVERIFY(finished.wait(StateMs));
  QVERIFY(!station.RoundRunning());
  QVERIFY(station.findChild<QCheckBox*>("StationAutoStart")->isEnabled());
  QVERIFY(station.findChild<QLabel*>("StationCounts")->text().contains("Dobre: 2"));
  const QList<QJsonObject> log = yelk::test::JsonLines(setup.log);
  QCOMPARE(log.size(), 2);
  QCOMPARE(log[1]["serial"].toInt(), 42);
  for (auto& sim : sims) QVERIFY(sim->stop());
  QCOMPARE(sims[1]->report().value("chips"), 0u);
}

// Przerwij while a paced chip runs: the chip stops, its tile says so (no
// verdict on the chip), the shift ends and its line is in the log.
void TestStationAuto::przerwijStopsTheRunningChip() {
  Sims sims = StartSockets(1, {"--baud", "9600"});
  const yelk::StationSetup setup = SetupFor(sims);
  yelk::StationWindow station(setup);
  station.show();
  station.StartRound();
  const PortTile& tile = *station.Tiles()[0];
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationProgramming, RunMs));
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StopRound();
  QVERIFY(finished.wait(StateMs));
  QCOMPARE(tile.CurrentState(), PortTile::State::Stopped);
  QCOMPARE(tile.StateWord(), Utf8(yelk::text::StationStopped));
  const QList<QJsonObject> log = yelk::test::JsonLines(setup.log);
  QCOMPARE(log.size(), 1);
  QCOMPARE(log[0]["ok"].toBool(), false);
  QCOMPARE(log[0]["stopped"].toBool(), true);
  QVERIFY(sims[0]->stop());
}

// Start right after Przerwij, a chip of the last shift still in its socket:
// it is not started again (its tile asks for it to be taken out); out and
// in, the next one starts. A socket Przerwij closed asks for no chip.
void TestStationAuto::chipLeftInIsNotStartedByTheNextShift() {
  Sims sims = StartSockets(2);
  const yelk::StationSetup setup = SetupFor(sims);
  yelk::StationWindow station(setup);
  station.show();
  station.StartRound();
  const PortTile& tile = *station.Tiles()[0];
  const PortTile& empty = *station.Tiles()[1];
  QVERIFY(TileShows(empty, yelk::text::StationInsertChip));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationPassed));
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StopRound();
  QVERIFY(finished.wait(StateMs));
  QCOMPARE(empty.StateWord(), Utf8(yelk::text::StationWaiting));
  station.StartRound();
  QVERIFY(TileShows(tile, yelk::text::StationTakeOutWord));
  QVERIFY(TileShows(empty, yelk::text::StationInsertChip));
  QTest::qWait(1500);  // asked again and again, never started
  QCOMPARE(tile.StateWord(), Utf8(yelk::text::StationTakeOutWord));
  QCOMPARE(yelk::test::JsonLines(setup.log).size(), 1);
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(TileShows(tile, yelk::text::StationPassed));
  station.StopRound();
  QVERIFY(finished.wait(StateMs));
  const QList<QJsonObject> log = yelk::test::JsonLines(setup.log);
  QCOMPARE(log.size(), 2);
  QCOMPARE(log[1]["serial"].toInt(), log[0]["serial"].toInt() + 1);
  QCOMPARE(tile.SerialText(), QString("Nr %1").arg(log[1]["serial"].toInt()));
  QVERIFY(sims[0]->stop());
  const auto frames = sims[0]->frames();
  const auto erasesOfFirst = std::count_if(frames.begin(), frames.end(), [](const auto& frame) {
    return frame.chip == 1 && frame.command == yelk::CmdErase;
  });
  QCOMPARE(erasesOfFirst, 1);
}

// The field takes one more number: the shift stops taking chips by itself,
// the second chip is not started, and the message line says why as a
// problem, as for a round that does not start.
void TestStationAuto::numbersRunningOutEndTheShiftAsAProblem() {
  Sims sims = StartSockets(1);
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialField = "0700:1:dec";
  setup.serialStart = 9;
  yelk::StationWindow station(setup);
  station.show();
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  const PortTile& tile = *station.Tiles()[0];
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationPassed));
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(finished.wait(StateMs));
  QVERIFY(!station.RoundRunning());
  const QLabel* message = station.findChild<QLabel*>("StationMessage");
  QVERIFY2(message->text().startsWith(Utf8(yelk::text::StationShiftStopped)), qPrintable(message->text()));
  QVERIFY2(message->styleSheet().contains("#c62828"), qPrintable(message->styleSheet()));
  QCOMPARE(yelk::test::JsonLines(setup.log).size(), 1);
  QVERIFY(sims[0]->stop());
}

// The adapter goes away after its chip passed (BŁĄD for the port, tried
// again), then comes back with the chip still in, under the same stable
// name (as udev's by-id link): the tile shows that chip's DOBRY again with
// "wyjmij układ", never a BŁĄD it did not earn; the chip is not started
// again.
void TestStationAuto::adapterPulledAndPluggedBackKeepsTheVerdict() {
  const QString link = m_dir.filePath("by-id-adapter");
  Sims sims = StartSockets(1);
  QVERIFY(QFile::link(sims[0]->device(), link));
  yelk::StationSetup setup = SetupFor(sims);
  setup.ports = QStringList{link};
  yelk::StationWindow station(setup);
  station.show();
  station.StartRound();
  const PortTile& tile = *station.Tiles()[0];
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationPassed));
  const QString serial = tile.SerialText();
  sims[0]->kill();
  QVERIFY(TileShows(tile, yelk::text::StationFailed));
  const QString hint = Utf8(yelk::text::PortWhyAbsentItself).arg(link);  // tried again: no Start to press
  QVERIFY2(QTest::qWaitFor([&] { return tile.MessageText().endsWith(hint); }, StateMs), qPrintable(tile.MessageText()));
  SimProcess again(YELKISP_CHIPSIM);
  QVERIFY(again.startSocket({"--chip", "3"}));
  QVERIFY(QFile::remove(link) && QFile::link(again.device(), link));
  QVERIFY2(TileShows(tile, yelk::text::StationPassed), qPrintable(tile.StateWord() + " " + tile.MessageText()));
  QVERIFY(QTest::qWaitFor([&] { return tile.ProgressText() == Utf8(yelk::text::StationTakeOut); }, StateMs));
  QCOMPARE(tile.SerialText(), serial);
  QCOMPARE(tile.MessageText(), QStringLiteral("Wynik sprawdzenia pozytywny."));
  QTest::qWait(1500);
  QCOMPARE(tile.StateWord(), Utf8(yelk::text::StationPassed));
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StopRound();
  QVERIFY(finished.wait(StateMs));
  QCOMPARE(yelk::test::JsonLines(setup.log).size(), 1);
  QVERIFY(again.stop());
  QVERIFY(again.frames().size() > 0);
  for (const auto& frame : again.frames()) QCOMPARE(frame.command, unsigned(yelk::CmdBlankCheck));
}

// A start above every number the station handed out, a shift that ends
// with no chip (so no number taken), then the next: its first chip takes
// that start, not the station's older record.
void TestStationAuto::startAboveTheRecordStaysAfterAShiftWithNoChip() {
  Sims sims = StartSockets(1);
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialStart = 1000;
  yelk::StationWindow station(setup);
  station.show();
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  const PortTile& tile = *station.Tiles()[0];
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  station.StopRound();
  QVERIFY(finished.wait(StateMs));
  station.StartRound();
  QVERIFY(TileShows(tile, yelk::text::StationInsertChip));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(TileShows(tile, yelk::text::StationPassed));
  QCOMPARE(tile.SerialText(), QStringLiteral("Nr 1000"));
  station.StopRound();
  QVERIFY(finished.wait(StateMs));
  QVERIFY(sims[0]->stop());
}

void TestStationAuto::settingIsKeptAndGivenOnTheCommandLine() {
  yelk::StationSetup setup;
  setup.autoStart = true;
  {
    QSettings settings(m_dir.filePath("kept.conf"), QSettings::IniFormat);
    WriteStationSetup(setup, settings);
  }
  QSettings settings(m_dir.filePath("kept.conf"), QSettings::IniFormat);
  QVERIFY(yelk::ReadStationSetup(settings).autoStart);
  yelk::StationArguments arguments;
  QCOMPARE(yelk::ParseStationArguments({"--auto", "--port", "COM1"}, arguments), std::nullopt);
  QVERIFY(yelk::FixedByArguments(arguments).Has(yelk::SetupPart::AutoStart));
  yelk::StationSetup given;
  QCOMPARE(yelk::ApplyStationArguments(arguments, given), std::nullopt);
  QVERIFY(given.autoStart);
  QVERIFY(yelk::OptionsOf(given).autoStart);
  yelk::StationSetup off;
  off.ports << "COM1";
  QVERIFY(!yelk::OptionsOf(off).autoStart);
}

QTEST_MAIN(TestStationAuto)
#include "tst_station_auto.moc"
