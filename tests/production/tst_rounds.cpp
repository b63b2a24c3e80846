// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Rounds in the test's own process, against simulated chips on ptys, seen
// through a round view that keeps what it is told: every chip at once, each
// numbered before any byte is sent, a silent chip that holds up no other,
// a port that does not open, a stop part way, as the last chip ends or
// before the chips start, a log that fails, and a run refused before any
// port is opened.
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "production/production_errors.h"
#include "production_fixture.h"
#include "recording_view.h"

using namespace yelk;
using namespace yelk::test;
using production::ChipJob;
using production::ProductionOptions;
using production::Rounds;

namespace {

const QString Verified = "Wynik sprawdzenia pozytywny.";

ChipJob ProgramJob(const MemoryImage& image) {
  return {image, "image.bin", {production::EraseStep, production::ProgramStep, production::VerifyDataStep}};
}

ProductionOptions OptionsFor(std::vector<std::string> ports) {
  ProductionOptions options;
  options.ports = std::move(ports);
  options.handsOutNumbers = true;
  return options;
}

// The image with `number` in the two-byte big-endian field at 0100.
QByteArray Stamped(const MemoryImage& image, unsigned number) {
  QByteArray flash = FlashOf(image);
  flash[0x100] = char(number >> 8);
  flash[0x101] = char(number);
  return flash;
}

QStringList Fields(const QList<QJsonObject>& lines, const QString& name) {
  QStringList values;
  for (const QJsonObject& line : lines) values << line[name].toVariant().toString();
  return values;
}

}  // namespace

class TestRounds : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void everyChipNumberedBeforeAnyStarts();
  void silentChipHoldsUpNoOther();
  void portThatDoesNotOpenTakesNoNumber();
  void stopPartWay();
  void stopBeforeTheChipsStart();
  void stopAsTheLastChipEnds();
  void logThatFailsEndsTheRoundAsUnrecorded();
  void logThatTakesNothingRefusesTheRound();
  void refusedBeforeAnyPortOpens_data();
  void refusedBeforeAnyPortOpens();

 private:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// Three chips: every port is opened, then every chip gets its number and
// starts, before any of them ends; each ends programmed with its own number,
// and the report and the log say so in port order.
void TestRounds::everyChipNumberedBeforeAnyStarts() {
  Sims sims = StartSims(3);
  ProductionOptions options = OptionsFor(PortsOf(sims));
  options.serialField = SerialField{0x100, 2, SerialFormat::BigEndian};
  options.serialStart = 41;
  options.log = Path("all.jsonl").toStdString();
  RecordingView view(3);
  const MemoryImage image = ChipImage(0x300, 1);
  Rounds rounds(options, ProgramJob(image), view);
  const auto outcome = RunRound(rounds);
  QVERIFY(outcome);
  QVERIFY(outcome->allOk && !outcome->interrupted && !outcome->recordsFailed);
  QCOMPARE(view.events.mid(0, 7), QStringList({"round 1", "0 opened", "1 opened", "2 opened", "0 started #41",
                                               "1 started #42", "2 started #43"}));
  QCOMPARE(view.events.last(), "round ended");
  for (std::size_t port = 0; port < 3; ++port) {
    QCOMPARE(view.EventsOf(port).last(), "ended ok: " + Verified);
    QCOMPARE(view.LinesOf(port).last(), "steps run: erase, program 00000–002FF, verify 00000–002FF");
  }
  QVERIFY(view.lastReport);
  QCOMPARE(view.lastReport->round, 1);
  QCOMPARE(view.lastReport->chips.size(), 3u);
  for (std::size_t port = 0; port < 3; ++port) {
    const production::ChipSummary& chip = view.lastReport->chips[port];
    QCOMPARE(chip.port, options.ports[port]);
    QCOMPARE(chip.serial, std::optional<std::uint64_t>(41 + port));
    QVERIFY(chip.ok);
    QCOMPARE(QString::fromStdString(chip.result), Verified);
  }
  QVERIFY(view.lastReport->problems.empty());
  QVERIFY(view.statuses.empty());  // no database
  const QList<QJsonObject> log = JsonLines(Path("all.jsonl"));
  QCOMPARE(log.size(), 3);
  QStringList ports;
  for (const std::string& port : options.ports) ports << QString::fromStdString(port);
  const QStringList logged = Fields(log, "port");
  QCOMPARE(QSet<QString>(logged.begin(), logged.end()), QSet<QString>(ports.begin(), ports.end()));
  for (const QJsonObject& line : log) {
    const auto port = std::size_t(ports.indexOf(line["port"].toString()));
    QCOMPARE(line["serial"].toInteger(), qint64(41 + port));
    QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program", "verify"}));
    QCOMPARE(line["ok"].toBool(), true);
    QCOMPARE(line["file"].toString(), "image.bin");
  }
  for (std::size_t port = 0; port < 3; ++port) {
    QVERIFY(sims[port]->stop());
    QCOMPARE(sims[port]->dump(), Stamped(image, unsigned(41 + port)));
  }
}

// The good chips end, and their results are in the log, while the silent
// one still waits for its reply; a stop then ends it, saying where it was.
void TestRounds::silentChipHoldsUpNoOther() {
  Sims sims = StartSims({{}, {"--silence-after", "2"}, {}});
  ProductionOptions options = OptionsFor(PortsOf(sims));
  options.log = Path("silent.jsonl").toStdString();
  RecordingView view(3);
  Rounds rounds(options, ProgramJob(ChipImage(0x400, 2)), view);
  std::optional<production::RoundOutcome> outcome;
  QElapsedTimer clock;
  clock.start();
  rounds.Start([&](const production::RoundOutcome& ended) { outcome = ended; });
  QTRY_VERIFY(view.events.contains("0 ended ok: " + Verified) && view.events.contains("2 ended ok: " + Verified));
  QVERIFY(clock.elapsed() < 2000);  // far below the silent chip's 8 s
  QCOMPARE(JsonLines(Path("silent.jsonl")).size(), 2);
  QTest::qWait(100);
  QVERIFY(!outcome);
  QCOMPARE(view.EventsOf(1), QStringList({"opened", "started"}));
  QVERIFY(rounds.Running());
  rounds.Stop();
  QTRY_VERIFY(outcome);
  QVERIFY(outcome->interrupted && !outcome->allOk && !outcome->recordsFailed);
  QCOMPARE(view.EventsOf(1), QStringList({"opened", "started", "ended failed: Operacja przerwana.",
                                          "note: stopped by a signal during: Programowanie... 25%"}));
  for (std::size_t good : {0, 2}) QCOMPARE(view.EventsOf(good), QStringList({"opened", "started", "ended ok: " + Verified}));
  const QList<QJsonObject> log = JsonLines(Path("silent.jsonl"));
  QCOMPARE(log.size(), 3);
  QCOMPARE(log.last()["port"].toString(), QString::fromStdString(options.ports[1]));
  QCOMPARE(log.last()["steps"].toArray(), QJsonArray({"erase", "program"}));
  QCOMPARE(log.last()["ok"].toBool(), false);
  QVERIFY(!rounds.Running());
}

// The port between two good ones does not open: it ends at once with the
// reason, takes no number, and the numbers of the others follow each other.
void TestRounds::portThatDoesNotOpenTakesNoNumber() {
  Sims sims = StartSims(2);
  const std::string absent = Path("no-such-tty").toStdString();
  ProductionOptions options = OptionsFor({sims[0]->device().toStdString(), absent, sims[1]->device().toStdString()});
  options.serialField = SerialField{0x100, 2, SerialFormat::BigEndian};
  options.serialStart = 7;
  options.log = Path("absent.jsonl").toStdString();
  RecordingView view(3);
  Rounds rounds(options, ProgramJob(ChipImage(0x200, 3)), view);
  const auto outcome = RunRound(rounds);
  QVERIFY(outcome);
  QVERIFY(!outcome->allOk && !outcome->interrupted && !outcome->recordsFailed);
  const QString why = "Port szeregowy nie dostępny. (absent: no such device: " + QString::fromStdString(absent) + ")";
  QCOMPARE(view.events.mid(0, 7), QStringList({"round 1", "0 opened", "1 not opened: " + why, "2 opened",
                                               "0 started #7", "1 ended failed: " + why, "2 started #8"}));
  QCOMPARE(view.LinesOf(1), QStringList{"error: " + why});
  QVERIFY(!view.lastReport->chips[1].serial);
  QCOMPARE(view.lastReport->chips[2].serial, std::optional<std::uint64_t>(8));
  const QList<QJsonObject> log = JsonLines(Path("absent.jsonl"));
  QCOMPARE(log.size(), 3);
  QCOMPARE(log.first()["port"].toString(), QString::fromStdString(absent));  // ended first, inside Start
  QCOMPARE(log.first()["serial"], QJsonValue());
  QCOMPARE(log.first()["steps"].toArray(), QJsonArray());
  QCOMPARE(log.first()["message"].toString(), why);
}

// Two chips stopped while programming: each ends as stopped, says where it
// was, is logged with the steps it started, and gets no frame more.
void TestRounds::stopPartWay() {
  Sims sims = StartSims(2, {"--silence-after", "4"});
  ProductionOptions options = OptionsFor(PortsOf(sims));
  options.log = Path("stop.jsonl").toStdString();
  RecordingView view(2);
  Rounds rounds(options, ProgramJob(ChipImage(0x800, 4)), view);
  std::optional<production::RoundOutcome> outcome;
  rounds.Start([&](const production::RoundOutcome& ended) { outcome = ended; });
  QTRY_VERIFY(view.LinesOf(0).contains("Programowanie...") && view.LinesOf(1).contains("Programowanie..."));
  QTest::qWait(50);
  rounds.Stop();
  QTRY_VERIFY(outcome);
  QVERIFY(outcome->interrupted && !outcome->allOk && !outcome->recordsFailed);
  for (std::size_t port = 0; port < 2; ++port)
    QCOMPARE(view.EventsOf(port), QStringList({"opened", "started", "ended failed: Operacja przerwana.",
                                               "note: stopped by a signal during: Programowanie... 25%"}));
  const QList<QJsonObject> log = JsonLines(Path("stop.jsonl"));
  QCOMPARE(log.size(), 2);
  for (const QJsonObject& line : log) {
    QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program"}));
    QCOMPARE(line["message"].toString(), "Operacja przerwana.");
    QCOMPARE(line["ok"].toBool(), false);
  }
  QTest::qWait(50);
  QCOMPARE(FramesSeen(sims), QList<unsigned>({5, 5}));
}

// A stop that came while the numbers were reserved: the ports were opened,
// no chip starts or gets a byte, nothing is logged, the round ends stopped.
void TestRounds::stopBeforeTheChipsStart() {
  Sims sims = StartSims(2);
  ProductionOptions options = OptionsFor(PortsOf(sims));
  options.log = Path("early.jsonl").toStdString();
  RecordingView view(2);
  bool stop = false;
  Rounds rounds(options, ProgramJob(ChipImage(0x200, 5)), view, [&] { return stop; });
  QVERIFY(RunRound(rounds));  // a first round, to show the probe is what stops
  view.events.clear();
  view.chipStarted = [&](std::size_t) { QFAIL("a chip started after the stop"); };
  stop = true;
  const auto outcome = RunRound(rounds);
  QVERIFY(outcome);
  QVERIFY(outcome->interrupted && !outcome->allOk);
  QCOMPARE(view.events, QStringList({"round 2", "0 opened", "1 opened", "0 not started", "1 not started",
                                     "round ended"}));
  QCOMPARE(JsonLines(Path("early.jsonl")).size(), 2);  // the first round's
  QCOMPARE(FramesSeen(sims), QList<unsigned>({1 + 4 + 4, 1 + 4 + 4}));
}

// A stop inside the last chip's end, before its socket has let go of it: the
// round ends once, stopped, with every chip as it ended; the next round
// takes both chips afresh and numbers them on.
void TestRounds::stopAsTheLastChipEnds() {
  Sims sims = StartSims(2);
  ProductionOptions options = OptionsFor(PortsOf(sims));
  options.serialField = SerialField{0x100, 2, SerialFormat::BigEndian};
  options.serialStart = 1;
  RecordingView view(2);
  Rounds rounds(options, {ChipImage(0x100, 7), std::nullopt, {production::EraseStep}}, view);
  int ended = 0;
  view.chipEnded = [&](std::size_t) {
    if (++ended == 2) rounds.Stop();
  };
  const auto outcome = RunRound(rounds);
  QVERIFY(outcome);
  QVERIFY(outcome->interrupted && outcome->allOk);
  QTest::qWait(50);
  QCOMPARE(view.events.filter("round ended").size(), 1);
  QCOMPARE(view.lastReport->chips.size(), 2u);
  for (const production::ChipSummary& chip : view.lastReport->chips) QVERIFY(chip.ok && chip.started);
  view.chipEnded = nullptr;
  view.events.clear();
  const auto next = RunRound(rounds);
  QVERIFY(next);
  QVERIFY(next->allOk && !next->interrupted);
  QCOMPARE(view.events.mid(0, 5), QStringList({"round 2", "0 opened", "1 opened", "0 started #3", "1 started #4"}));
  QCOMPARE(view.events.filter("ended ok: Układ skasowany.").size(), 2);
  QCOMPARE(view.events.last(), "round ended");
}

// The log cannot be written once the chips run: they finish, and the round
// ends as not recorded, with the log's own words.
// The log had room when the round began, and its line fails anyway (a file
// size limit of this process, as a disk that fills during the round).
void TestRounds::logThatFailsEndsTheRoundAsUnrecorded() {
  Sims sims = StartSims(1);
  ProductionOptions options = OptionsFor(PortsOf(sims));
  const QString log = Path("limited.jsonl");
  QFile::remove(log);
  options.log = log.toStdString();
  RecordingView view(1);
  Rounds rounds(options, {ChipImage(0, 0), std::nullopt, {production::EraseStep}}, view);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit unlimited{};
  ::getrlimit(RLIMIT_FSIZE, &unlimited);
  const rlimit small{100, unlimited.rlim_max};  // a port's lock file fits, a log line does not
  ::setrlimit(RLIMIT_FSIZE, &small);
  const auto outcome = RunRound(rounds);
  ::setrlimit(RLIMIT_FSIZE, &unlimited);
  QVERIFY(outcome);
  QVERIFY(outcome->allOk && outcome->recordsFailed && !outcome->interrupted);
  QCOMPARE(view.EventsOf(0).last(), "ended ok: Układ skasowany.");
  QVERIFY(view.lastReport->chips[0].notLogged);
  QCOMPARE(view.lastReport->problems,
           std::vector<std::string>{"Błąd zapisu pliku. Plik nie został zapisany. (" + log.toStdString() +
                                    ": File too large)"});
}

// A log that takes nothing refuses the round before any port is opened.
void TestRounds::logThatTakesNothingRefusesTheRound() {
  Sims sims = StartSims(1);
  ProductionOptions options = OptionsFor(PortsOf(sims));
  options.log = "/dev/full";
  RecordingView view(1);
  Rounds rounds(options, {ChipImage(0, 0), std::nullopt, {production::EraseStep}}, view);
  QString thrown;
  try {
    rounds.Start([](const production::RoundOutcome&) {});
  } catch (const production::FileError& refusal) {
    thrown = QString::fromUtf8(refusal.what());
  }
  QCOMPARE(thrown, "Błąd zapisu pliku. Plik nie został zapisany. (/dev/full: No space left on device)");
  QVERIFY(view.events.isEmpty());
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0}));
}

void TestRounds::refusedBeforeAnyPortOpens_data() {
  QTest::addColumn<QString>("serialField");
  QTest::addColumn<QString>("serialFile");  // its content; empty: none
  QTest::addColumn<QString>("log");
  QTest::addColumn<QString>("error");
  QTest::newRow("field past the chip") << "7fff:2:be" << "" << ""
                                       << "the --serial field reaches past the chip's last address";
  QTest::newRow("serial file not a number")
      << "100:2:be" << "12x\n" << ""
      << "yelkisp-cli: not a serial number; the file holds the next free one, one decimal line (SERIALS)";
  QTest::newRow("log in no directory") << "" << "" << "no-such-dir/log.jsonl" << "";
}

// Nothing is opened, so no chip can get a byte: the port's simulator sees
// no frame, and no port was reported.
void TestRounds::refusedBeforeAnyPortOpens() {
  QFETCH(QString, serialField);
  QFETCH(QString, serialFile);
  QFETCH(QString, log);
  QFETCH(QString, error);
  Sims sims = StartSims(1);
  ProductionOptions options = OptionsFor(PortsOf(sims));
  if (!serialField.isEmpty()) options.serialField = ParseSerialField(serialField.toStdString());
  const QString serials = Path("serials.txt");
  QFile::remove(serials);
  if (!serialFile.isEmpty()) {
    QFile file(serials);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(serialFile.toUtf8()) > 0);
    options.serialFile = serials.toStdString();
  }
  if (!log.isEmpty()) options.log = Path(log).toStdString();
  RecordingView view(1);
  QString thrown;
  try {
    Rounds rounds(options, ProgramJob(ChipImage(0x100, 6)), view);
  } catch (const std::exception& refusal) {
    thrown = QString::fromUtf8(refusal.what());
  }
  if (error.isEmpty())
    QVERIFY2(thrown.contains(Path(log)), qPrintable(thrown));
  else
    QCOMPARE(thrown, QString(error).replace("SERIALS", serials));
  QVERIFY(view.events.isEmpty());
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0}));
}

QTEST_GUILESS_MAIN(TestRounds)
#include "tst_rounds.moc"
