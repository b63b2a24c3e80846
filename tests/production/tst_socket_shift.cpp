// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sockets that run on their own, in the test's own process, against
// simulated sockets on ptys whose chips the test takes out and puts in: a
// chip left in is never started again, what a waiting socket sends never
// writes, an empty socket takes no number and records nothing, a chip pulled
// mid-run fails alone, q lets running chips finish, a stop ends them, and
// numbers that run out end the shift.
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "image/serial_stamp.h"
#include "production/production_errors.h"
#include "production/socket_shift.h"
#include "production_fixture.h"
#include "recording_view.h"

using namespace yelk;
using namespace yelk::test;
using production::ChipJob;
using production::ProductionOptions;
using production::ShiftOutcome;
using production::SocketShift;
using production::SocketState;

namespace {

inline constexpr int StartMs = 3000;  // a chip put in starts within a second: with room for a busy machine
inline constexpr int RunMs = 20000;   // a paced chip's run, or a pulled one's reply time-out

const QString Verified = "Wynik sprawdzenia pozytywny.";

const char* StateName(SocketState state) {
  switch (state) {
    case SocketState::WaitingForChip: return "waiting";
    case SocketState::Running: return "running";
    case SocketState::TakeOut: return "take out";
    case SocketState::WaitingForDatabase: return "waiting for the database";
    case SocketState::NoPort: return "no port";
    case SocketState::Closed: break;
  }
  return "closed";
}

// Keeps what the shift told it, a port's events starting with its index:
// "0 waiting", "0 running", "0 started #3", "0 ended ok: RESULT", "0 take out".
class ShiftRecorder : public production::SocketView {
 public:
  explicit ShiftRecorder(std::size_t ports) : m_chips(ports) {}

  QStringList events;
  std::optional<production::ShiftReport> report;
  QStringList EventsOf(std::size_t port) const {
    QStringList own;
    for (const QString& event : events)
      if (event.startsWith(QString("%1 ").arg(port))) own << event.mid(event.indexOf(' ') + 1);
    return own;
  }
  int Count(const QString& event) const { return int(events.count(event)); }
  SocketState State(std::size_t port) const { return m_states.at(port); }

  void SocketChanged(std::size_t port, SocketState state, const std::string& detail) override {
    m_states[port] = state;
    QString event = StateName(state);
    if (state == SocketState::NoPort || state == SocketState::WaitingForDatabase)
      event += ": " + QString::fromStdString(detail);
    Add(port, event);
  }
  EngineView& ChipView(std::size_t port) override { return m_chips[port]; }
  production::TracingPort::LineSink Trace(std::size_t) override { return nullptr; }
  void ChipStarted(std::size_t port, std::optional<std::uint64_t> serial) override {
    Add(port, serial ? QString("started #%1").arg(*serial) : QString("started"));
  }
  void ChipEnded(std::size_t port, const production::ChipSummary& chip) override {
    Add(port, QString(chip.ok ? "ended ok" : "ended failed") + (chip.serial ? QString(" #%1").arg(*chip.serial) : "") +
                  ": " + QString::fromStdString(chip.result));
  }
  void ChipNote(std::size_t port, const std::string& text) override { Add(port, "note: " + QString::fromStdString(text)); }
  void ShiftEnded(const production::ShiftReport& ended) override {
    report = ended;
    events << "shift ended";
  }
  void Notice(production::NoticeKind, const std::string& line) override {
    events << "notice: " + QString::fromStdString(line);
  }
  void DatabaseChanged(const production::DatabaseStatus&) override {}

 private:
  void Add(std::size_t port, const QString& event) { events << QString("%1 %2").arg(port).arg(event); }

  std::vector<ChipLines> m_chips;
  std::map<std::size_t, SocketState> m_states;
};

// A shift over simulated sockets, with the outcome once it ends.
struct Floor {
  Floor(ProductionOptions options, ChipJob job) : view(options.ports.size()), shift(options, job, view) {}
  void Start() {
    shift.Start([this](const ShiftOutcome& ended) { outcome = ended; });
  }
  bool WaitFor(const QString& event, int count = 1, int ms = StartMs) {
    return QTest::qWaitFor([&] { return view.Count(event) >= count; }, ms);
  }
  bool End(int ms = RunMs) {
    shift.StopTaking();
    return QTest::qWaitFor([&] { return outcome.has_value(); }, ms);
  }

  ShiftRecorder view;
  SocketShift shift;
  std::optional<ShiftOutcome> outcome;
};

ChipJob ProgramJob(const MemoryImage& image) {
  return {image, "image.bin", {production::EraseStep, production::ProgramStep, production::VerifyDataStep}};
}

// Numbered from 1 into the two bytes at 0100.
ProductionOptions NumberedOptions(std::vector<std::string> ports) {
  ProductionOptions options;
  options.ports = std::move(ports);
  options.handsOutNumbers = true;
  options.serialField = ParseSerialField("0100:2:be");
  options.autoStart = true;
  return options;
}


bool Writes(unsigned command) { return command == CmdErase || command == CmdProgram || command == CmdExecute; }

// Every chip's frames are asks (blank checks), then one run that erases
// first, then asks again: nothing that writes before the chip's own run or
// after it, and no second run. The count of runs per chip, -1 when a chip's
// frames do not have that shape.
QList<int> RunsPerChip(const QList<SimProcess::Frame>& frames, unsigned chips) {
  QList<int> runs;
  for (unsigned chip = 1; chip <= chips; ++chip) {
    QList<unsigned> commands;
    for (const SimProcess::Frame& frame : frames)
      if (frame.chip == chip) commands << frame.command;
    qsizetype first = 0;
    while (first < commands.size() && commands[first] == CmdBlankCheck) ++first;
    qsizetype last = commands.size();
    while (last > first && commands[last - 1] == CmdBlankCheck) --last;
    const QList<unsigned> run = commands.mid(first, last - first);
    if (run.isEmpty()) {
      runs << 0;
      continue;
    }
    const bool oneRun = run.first() == CmdErase && run.count(CmdErase) == 1 && !run.contains(CmdBlankCheck) &&
                        std::none_of(run.begin() + 1, run.end(), [](unsigned c) { return Writes(c) && c != CmdProgram; });
    runs << (oneRun ? 1 : -1);
  }
  return runs;
}

}  // namespace

class TestSocketShift : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }
  void chipLeftInRunsOnceAndAsksNeverWrite();
  void emptySocketTakesNoNumberAndRecordsNothing();
  void chipPulledMidRunFailsAlone();
  void stopTakingLetsRunningChipsFinish();
  void stopEndsRunningChipsAndRecordsThem();
  void portThatCannotOpenKeepsTrying();
  void slowLineStillAnswers();
  void numbersRunningOutEndTheShift();

 private:
  QTemporaryDir m_dir;
};

// A chip present at the start starts; left in after its run it is asked
// again and again and never started twice; taken out and replaced, the next
// one starts with the next number. Each chip got one run, among asks.
void TestSocketShift::chipLeftInRunsOnceAndAsksNeverWrite() {
  Sims sims = StartSockets({{}}, false);
  const MemoryImage image = ChipImage(1024, 5);
  Floor floor(NumberedOptions(PortsOf(sims)), ProgramJob(image));
  floor.Start();
  QVERIFY(floor.WaitFor("0 take out"));
  QTest::qWait(2500);  // five asks or so while the chip stays in
  QCOMPARE(floor.view.Count("0 running"), 1);
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(floor.WaitFor("0 waiting", 2));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(floor.WaitFor("0 take out", 2));
  QVERIFY(floor.End());
  QCOMPARE(floor.view.EventsOf(0),
           QStringList({"waiting", "started #1", "running", "ended ok #1: " + Verified, "take out", "waiting",
                        "started #2", "running", "ended ok #2: " + Verified, "take out", "closed"}));
  QVERIFY(sims[0]->stop());
  const QList<SimProcess::Frame> frames = sims[0]->frames();
  QCOMPARE(RunsPerChip(frames, 2), QList<int>({1, 1}));
  const auto asksOfFirst = std::count_if(frames.begin(), frames.end(), [](const SimProcess::Frame& f) {
    return f.chip == 1 && f.command == CmdBlankCheck;
  });
  QVERIFY2(asksOfFirst >= 4, qPrintable(QString::number(asksOfFirst)));
  QByteArray first = FlashOf(image);
  first[0x100] = 0;
  first[0x101] = 1;
  QCOMPARE(sims[0]->chipDump(1), first);
  QCOMPARE(floor.outcome->ok, 2u);
  QVERIFY(!floor.outcome->interrupted);
  QCOMPARE(floor.outcome->chipsLeftIn, std::vector<std::string>{PortsOf(sims)[0]});
}

// Socket 1 stays empty all shift: it is asked (bytes reach its line) but no
// chip is there to take a frame; the numbers and the log lines are socket
// 0's chips' alone, in a row.
void TestSocketShift::emptySocketTakesNoNumberAndRecordsNothing() {
  Sims sims = StartSockets({{}, {}}, true);
  ProductionOptions options = NumberedOptions(PortsOf(sims));
  const QString log = m_dir.filePath("empty-socket.jsonl");
  options.log = log.toStdString();
  Floor floor(options, ProgramJob(ChipImage(512, 2)));
  floor.Start();
  QVERIFY(floor.WaitFor("1 waiting"));
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(floor.WaitFor("0 take out"));
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(floor.WaitFor("0 waiting", 2));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(floor.WaitFor("0 take out", 2));
  QVERIFY(floor.End());
  QCOMPARE(floor.view.EventsOf(1), QStringList({"waiting", "closed"}));
  const QList<QJsonObject> lines = JsonLines(log);
  QCOMPARE(lines.size(), 2);
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(lines[i]["serial"].toInt(), i + 1);
    QCOMPARE(lines[i]["port"].toString(), sims[0]->device());
  }
  for (auto& sim : sims) QVERIFY(sim->stop());
  QCOMPARE(sims[1]->report().value("chips"), 0u);
  QVERIFY(sims[1]->report().value("bytes_while_empty") >= 2 * FrameSize);
}

// At the line rate a run takes seconds: socket 0's chip is pulled part way
// and fails when its reply does not come; socket 1's goes on and passes;
// the next chip in socket 0 starts with a number of its own.
void TestSocketShift::chipPulledMidRunFailsAlone() {
  Sims sims = StartSockets({{"--baud", "9600"}, {"--baud", "9600"}}, false);
  Floor floor(NumberedOptions(PortsOf(sims)), ProgramJob(ChipImage(2048, 7)));
  floor.Start();
  QVERIFY(floor.WaitFor("0 running"));
  QVERIFY(floor.WaitFor("1 running"));
  QTest::qWait(1500);
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(floor.WaitFor("1 take out", 1, RunMs));
  QVERIFY(QTest::qWaitFor([&] { return floor.view.EventsOf(0).contains("take out"); }, RunMs));
  QVERIFY(floor.WaitFor("0 waiting", 2));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(floor.WaitFor("0 take out", 2, RunMs));
  QVERIFY(floor.End());
  const QStringList first = floor.view.EventsOf(0);
  const QStringList ends = first.filter("ended");
  QCOMPARE(ends.size(), 2);
  QVERIFY2(ends[0].startsWith("ended failed #"), qPrintable(ends[0]));
  QVERIFY2(ends[1].startsWith("ended ok #3"), qPrintable(ends[1]));
  QVERIFY(floor.view.EventsOf(1).filter("ended").first().startsWith("ended ok #"));
  QCOMPARE(floor.outcome->ok, 2u);
  QCOMPARE(floor.outcome->failed, 1u);
  for (auto& sim : sims) QVERIFY(sim->stop());
  QCOMPARE(sims[0]->report().value("violations"), 0u);
}

// q while a chip runs: it finishes and passes; a chip put into the other
// socket after it is never asked about, let alone started.
void TestSocketShift::stopTakingLetsRunningChipsFinish() {
  Sims sims = StartSockets({{"--baud", "9600"}, {}}, true);
  Floor floor(NumberedOptions(PortsOf(sims)), ProgramJob(ChipImage(1024, 3)));
  floor.Start();
  QCOMPARE(sims[0]->putIn(), 1u);
  QVERIFY(floor.WaitFor("0 running"));
  floor.shift.StopTaking();
  QCOMPARE(sims[1]->putIn(), 1u);
  QVERIFY(QTest::qWaitFor([&] { return floor.outcome.has_value(); }, RunMs));
  QCOMPARE(floor.outcome->ok, 1u);
  QCOMPARE(floor.outcome->failed, 0u);
  QVERIFY(!floor.outcome->interrupted);
  QCOMPARE(floor.view.EventsOf(1), QStringList({"waiting", "closed"}));
  for (auto& sim : sims) QVERIFY(sim->stop());
  QCOMPARE(sims[1]->report().value("frames"), 0u);
}

void TestSocketShift::stopEndsRunningChipsAndRecordsThem() {
  Sims sims = StartSockets({{"--baud", "9600"}}, false);
  ProductionOptions options = NumberedOptions(PortsOf(sims));
  const QString log = m_dir.filePath("stopped.jsonl");
  options.log = log.toStdString();
  Floor floor(options, ProgramJob(ChipImage(2048, 4)));
  floor.Start();
  QVERIFY(floor.WaitFor("0 running"));
  QTest::qWait(1000);
  floor.shift.Stop();
  QVERIFY(QTest::qWaitFor([&] { return floor.outcome.has_value(); }, StartMs));
  QVERIFY(floor.outcome->interrupted);
  QCOMPARE(floor.outcome->failed, 1u);
  QVERIFY(!floor.view.EventsOf(0).filter("note: ").isEmpty());
  const QList<QJsonObject> lines = JsonLines(log);
  QCOMPARE(lines.size(), 1);
  QCOMPARE(lines[0]["ok"].toBool(), false);
  QCOMPARE(lines[0]["serial"].toInt(), 1);
}

// A socket whose port is not there says so and keeps asking; the others
// work on.
void TestSocketShift::portThatCannotOpenKeepsTrying() {
  Sims sims = StartSockets({{}}, false);
  std::vector<std::string> ports = PortsOf(sims);
  ports.push_back(m_dir.filePath("no-such-tty").toStdString());
  Floor floor(NumberedOptions(ports), ProgramJob(ChipImage(256, 1)));
  floor.Start();
  QVERIFY(floor.WaitFor("0 take out"));
  QVERIFY(QTest::qWaitFor([&] { return !floor.view.EventsOf(1).filter("no port: ").isEmpty(); }, StartMs));
  QCOMPARE(floor.view.State(1), SocketState::NoPort);
  QVERIFY(floor.End());
  QCOMPARE(floor.outcome->ok, 1u);
  QCOMPARE(floor.view.EventsOf(1).filter("started").size(), 0);
}

// At half the line rate a blank check and its reply take 0.57 s, longer
// than the ask's wait: a reply that is coming in is waited for, and the
// chip starts.
void TestSocketShift::slowLineStillAnswers() {
  Sims sims = StartSockets({{"--baud", "4800"}}, false);
  Floor floor(NumberedOptions(PortsOf(sims)), ProgramJob(ChipImage(128, 6)));
  floor.Start();
  QVERIFY(floor.WaitFor("0 running"));
  QVERIFY(floor.WaitFor("0 take out", 1, RunMs));
  QVERIFY(floor.End());
  QCOMPARE(floor.outcome->ok, 1u);
}

// A one-digit field holds 9 at most: the chip after the one numbered 9
// gets no number and does not start, the shift takes no more chips and
// says why; the chip that had its number is done and recorded.
void TestSocketShift::numbersRunningOutEndTheShift() {
  Sims sims = StartSockets({{}}, false);
  ProductionOptions options = NumberedOptions(PortsOf(sims));
  options.serialField = ParseSerialField("0100:1:dec");
  options.serialStart = 9;
  Floor floor(options, ProgramJob(ChipImage(256, 9)));
  floor.Start();
  QVERIFY(floor.WaitFor("0 take out"));
  QCOMPARE(sims[0]->takeOut(), 1u);
  QVERIFY(floor.WaitFor("0 waiting", 2));
  QCOMPARE(sims[0]->putIn(), 2u);
  QVERIFY(QTest::qWaitFor([&] { return floor.outcome.has_value(); }, StartMs));
  QVERIFY(floor.outcome->refused);
  QCOMPARE(floor.outcome->ok, 1u);
  QCOMPARE(floor.view.EventsOf(0).filter("started").size(), 1);
  QVERIFY(!floor.view.events.filter("notice: ").isEmpty());
  QVERIFY(sims[0]->stop());
  QCOMPARE(RunsPerChip(sims[0]->frames(), 2), QList<int>({1, 0}));
}

QTEST_MAIN(TestSocketShift)
#include "tst_socket_shift.moc"
