// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The operation engine through the real serial adapter and reply timer,
// against yelkisp-chipsim on a pseudo-terminal.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <optional>
#include <random>

#include "common/texts.h"
#include "image/memory_image.h"
#include "link/engine.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "sim_process.h"

using namespace yelk;

namespace {

// Runs whole operations through OperationEngine against a simulator process, then compares the
// texts the view received with the simulator's flash dump and report. Each Rig joins engine, port
// and timer by signals, so replies and time-outs are handled only while an event loop runs: run()
// starts a command and waitForEnd() spins until the engine's listener stores the outcome. The
// simulator must be started before the rig opens the port, because it supplies the device path,
// and the tests stop it before reading dump() or report().
inline constexpr int RunMs = 60000;
inline constexpr int TimeOutWaitMs = 12000;  // the engine's 8 s plus slack

class RecordingView : public EngineView {
 public:
  void SetMessage(const std::string& text) override { message = text; }
  void SetProgress(int position) override { progress = position; }
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void RefreshGrid() override {}

  std::string message;
  int progress = 0;
  std::vector<std::string> shown;
  std::vector<std::string> errors;
};

// The main window's wiring of engine, port and timer, without the window.
struct Rig {
  explicit Rig(int chip) {
    image.SelectDevice(chip);
    image.Erase();
    QObject::connect(&port, &SerialComm::OnRxChar, [this] { engine.BytesArrived(); });
    QObject::connect(&timer, &QtReplyTimer::OnTimer, [this] { engine.ReplyTimedOut(); });
    // The outcome is stored before quit() so that waitForEnd() finds it once exec() returns. If a
    // command ends before any loop exists, ending is null and there is nothing to quit.
    engine.SetOperationEndedListener([this](OperationOutcome how) {
      outcome = how;
      if (ending) ending->quit();
    });
  }

  void open(const QString& device) {
    port.SetDevicePath(device);
    port.Open();
  }

  // Gives the command and waits until the operation has ended. An event
  // loop, not QTest::qWaitFor: that sleeps 10 ms between looks, which would
  // dominate a run of a thousand exchanges.
  std::string run(void (OperationEngine::*command)(), int timeoutMs = RunMs) {
    // Cleared before the command, not after: an operation that ends inside the call sets outcome
    // at once, and a later reset would make waitForEnd() sit out the whole time limit.
    outcome.reset();
    (engine.*command)();
    waitForEnd(timeoutMs);
    // The prefix keeps an unfinished run from matching an expected text, even if the last message
    // happens to be the right one.
    return outcome ? view.message : "(still running) " + view.message;
  }

  // Returns at once if the operation is already over; otherwise runs a local loop until the
  // listener or the time limit quits it. False means the limit came first.
  bool waitForEnd(int timeoutMs) {
    if (!outcome) {
      QEventLoop loop;
      ending = &loop;
      QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
      loop.exec();
      // An operation may still end after the limit, and the listener would then call quit() on a
      // destroyed loop.
      ending = nullptr;
    }
    return outcome.has_value();
  }

  // A given seed yields the same bytes everywhere, since std::mt19937 is fully specified; the cast
  // keeps the low 8 bits. LastAddress is inclusive.
  void fillRandom(std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::uint32_t a = 0; a <= image.LastAddress; ++a) image.Buffer[a] = static_cast<std::uint8_t>(random());
  }

  QByteArray chipBytes() const {
    return QByteArray(reinterpret_cast<const char*>(image.Buffer.data()), image.LastAddress + 1);
  }

  SerialComm port;
  QtReplyTimer timer;
  RecordingView view;
  MemoryImage image;
  // Must stay below port, timer, view and image: members are built in declaration order and the
  // engine is given references to those four.
  OperationEngine engine{port, timer, view, image};
  std::optional<OperationOutcome> outcome;
  QEventLoop* ending = nullptr;
};

// The file stays on disk after close() until the QTemporaryFile is destroyed, so callers declare
// it before the simulator object. Returns an empty name if no file could be created.
QString WriteFillFile(QTemporaryFile& file, const QByteArray& bytes) {
  if (!file.open()) return {};
  file.write(bytes);
  file.close();
  return file.fileName();
}

}  // namespace

class TestEnginePty : public QObject {
  Q_OBJECT

 private slots:
  void programAndVerifyWholeChip_data();
  void programAndVerifyWholeChip();
  void faultsAreRiddenOut_data();
  void faultsAreRiddenOut();
  void verifyFindsDifference();
  void blankCheck_data();
  void blankCheck();
  void eraseThenBlankCheck();
  void counterReport();
  void portClosedAndReopened();
  void silentChipTimesOut();
  void chipVanishesMidRun();
};

void TestEnginePty::programAndVerifyWholeChip_data() {
  QTest::addColumn<QStringList>("form");
  QTest::newRow("full replies") << QStringList{};
  QTest::newRow("short replies") << QStringList{"--short"};
}

void TestEnginePty::programAndVerifyWholeChip() {
  QFETCH(QStringList, form);
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start(QStringList{"--chip", "W77E532"} + form));
  Rig rig(6);
  rig.fillRandom(0x5EED);
  rig.open(sim.device());
  QCOMPARE(rig.run(&OperationEngine::Program), std::string(text::Programmed));
  QCOMPARE(rig.run(&OperationEngine::Verify), std::string(text::VerifyPassed));
  QVERIFY(rig.view.errors.empty());
  QVERIFY(sim.stop());
  QCOMPARE(sim.dump(), rig.chipBytes());
  const auto report = sim.report();
  // The default of 99 makes a report without this entry fail; a default of 0 would pass unnoticed.
  QCOMPARE(report.value("violations", 99), 0u);
  QCOMPARE(report.value("program_runs"), 1u);
  QCOMPARE(report.value("verify_runs"), 1u);
  // Both runs count: 2 x 1024 blocks of 128 bytes, the chip's 128 KiB.
  QCOMPARE(report.value("frames"), 2048u);
}

// Damaged replies, status-3 bursts and replies in pieces cost resends and
// waits, but the run completes and the flash ends up equal to the image.
void TestEnginePty::faultsAreRiddenOut_data() {
  QTest::addColumn<QStringList>("faults");
  // 256 blocks and a resend per damaged reply: F = 256 + F / N for every Nth.
  QTest::addColumn<unsigned>("frames");
  // 319 / 5 gives 63 resends, and 256 + 63 = 319. 320 also solves the formula, but frame 319 is
  // undamaged and completes the run.
  QTest::newRow("bad reply CRC every 5th") << QStringList{"--bad-crc-every", "5"} << 319u;
  QTest::newRow("bad short reply every 3rd")
      << QStringList{"--short", "--bad-crc-every", "3"} << 383u;
  // Each block goes out three times: two sendings met with status 3, then the accepted one.
  QTest::newRow("status-3 bursts on every frame")
      << QStringList{"--status3-burst", "2", "--status3-scope", "every"} << 3 * 256u;
  QTest::newRow("full replies in pieces") << QStringList{"--split-replies"} << 256u;
  QTest::newRow("short replies in pieces") << QStringList{"--short", "--split-replies"} << 256u;
}

void TestEnginePty::faultsAreRiddenOut() {
  QFETCH(QStringList, faults);
  QFETCH(unsigned, frames);
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start(QStringList{"--chip", "3"} + faults));
  Rig rig(3);
  rig.fillRandom(7);
  rig.open(sim.device());
  QCOMPARE(rig.run(&OperationEngine::Program), std::string(text::Programmed));
  QVERIFY(sim.stop());
  QCOMPARE(sim.dump(), rig.chipBytes());
  QCOMPARE(sim.report().value("violations", 99), 0u);
  QCOMPARE(sim.report().value("frames"), frames);
}

void TestEnginePty::verifyFindsDifference() {
  Rig rig(3);
  rig.fillRandom(11);
  QTemporaryFile fill;
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--fill-file", WriteFillFile(fill, rig.chipBytes())}));
  // Changed after the fill file was written, so the chip holds the old byte and a single bit
  // differs.
  rig.image.Buffer[0x4321] ^= 0x01;
  rig.open(sim.device());
  QCOMPARE(rig.run(&OperationEngine::Verify), std::string(text::VerifyFailed));
  QCOMPARE(*rig.outcome, OperationOutcome::Failure);
  QCOMPARE(rig.view.progress, 0);
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("verify_differences"), 1u);
  // 0x4321 lies in the 128-byte block starting at 0x4300, so 0x4300 / 128 = 134 blocks match
  // before it; the differing block is not counted.
  QCOMPARE(sim.report().value("verified_blocks"), 0x4300u / 128);
}

void TestEnginePty::blankCheck_data() {
  QTest::addColumn<int>("dataAt");  // -1: blank chip
  QTest::addColumn<QString>("message");
  QTest::newRow("blank chip") << -1 << QString::fromUtf8(text::Blank);
  QTest::newRow("data at 01234") << 0x1234 << "Pamięc układu nie skasowana w adresie: 01234";
  QTest::newRow("data in the last byte") << 0xFFFF << "Pamięc układu nie skasowana w adresie: 0FFFF";
}

void TestEnginePty::blankCheck() {
  QFETCH(int, dataAt);
  QFETCH(QString, message);
  QByteArray flash(0x10000, '\xFF');
  if (dataAt >= 0) flash[dataAt] = 0x5A;
  QTemporaryFile fill;
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "1", "--fill-file", WriteFillFile(fill, flash)}));
  Rig rig(1);
  rig.open(sim.device());
  QCOMPARE(QString::fromStdString(rig.run(&OperationEngine::BlankCheck)), message);
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("violations", 99), 0u);
}

void TestEnginePty::eraseThenBlankCheck() {
  Rig rig(3);
  rig.fillRandom(3);
  QTemporaryFile fill;
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--fill-file", WriteFillFile(fill, rig.chipBytes())}));
  rig.open(sim.device());
  QCOMPARE(rig.run(&OperationEngine::Erase), std::string(text::Erased));
  QCOMPARE(rig.run(&OperationEngine::BlankCheck), std::string(text::Blank));
  QVERIFY(sim.stop());
  QCOMPARE(sim.dump(), QByteArray(0x8000, '\xFF'));
}

void TestEnginePty::counterReport() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--status6"}));
  Rig rig(1);
  rig.open(sim.device());
  rig.run(&OperationEngine::Erase);
  const std::vector<std::string> expected = {
      "Licznik T1(przerwanie): 00011", "Licznik T0(kasowanie): 00022",
      "Licznik T0(programowanie): 00033", "Licznik T0(odczyt): 00044",
      "Licznik T2(port szeregowy): 00055"};
  QCOMPARE(rig.view.shown, expected);
  QCOMPARE(rig.engine.OperationMode(), std::uint8_t{ModeIdle});
}

// The port dialog closes the port and opens it again; the chip must still
// be there and answer.
void TestEnginePty::portClosedAndReopened() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({}));
  Rig rig(1);
  rig.open(sim.device());
  QCOMPARE(rig.run(&OperationEngine::Erase), std::string(text::Erased));
  rig.port.Close();
  QTest::qWait(150);  // longer than the simulator's look for a returning host
  rig.port.Open();
  QCOMPARE(rig.run(&OperationEngine::Erase), std::string(text::Erased));
  // This time there is no pause, so a quick reopening is covered as well as a slow one.
  rig.port.Close();
  rig.port.Open();
  QCOMPARE(rig.run(&OperationEngine::BlankCheck), std::string(text::Blank));
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("erases"), 2u);
  QCOMPARE(sim.report().value("violations", 99), 0u);
}

void TestEnginePty::silentChipTimesOut() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--silence-after", "3"}));
  Rig rig(3);
  rig.open(sim.device());
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(rig.run(&OperationEngine::Program, TimeOutWaitMs), std::string(text::NoResponse));
  // The clock also covers the three answered exchanges, so it should not fall short of the 8 s
  // wait; 100 ms are allowed for timer inaccuracy.
  QVERIFY(clock.elapsed() >= 7900);
  QCOMPARE(rig.view.progress, 0);
  QVERIFY(!rig.timer.Enabled());
  QVERIFY(sim.stop());
  // Three answered frames and a fourth that got no reply; the time-out does not resend.
  QCOMPARE(sim.report().value("frames"), 4u);
}

// The far end disappears in the middle of a run at wire speed: the port
// closes once, with no storm of errors, and the run ends by its time-out.
void TestEnginePty::chipVanishesMidRun() {
  SimProcess sim(YELKISP_CHIPSIM);
  // 256 frames of 136 bytes take about 36 s at 9600 baud and ten bits a byte, which leaves ample
  // time to kill the simulator mid-run.
  QVERIFY(sim.start({"--chip", "3", "--baud", "9600"}));
  Rig rig(3);
  rig.open(sim.device());
  auto* device = rig.port.findChild<QSerialPort*>(QStringLiteral("CommPortDevice"));
  QVERIFY(device);
  QSignalSpy errors(device, &QSerialPort::errorOccurred);
  QSignalSpy lost(&rig.port, &SerialComm::DeviceLost);
  rig.outcome.reset();
  // Started directly, because run() would block until the end and leave no moment for the kill.
  rig.engine.Program();
  QTRY_VERIFY(rig.view.progress >= 7);  // a few blocks are through
  sim.kill();
  // Created after the kill so that it leaves out the signals of the exchanges before it.
  QSignalSpy rx(&rig.port, &SerialComm::OnRxChar);
  QTRY_VERIFY(!rig.port.Active());
  QVERIFY(rig.waitForEnd(TimeOutWaitMs));
  QCOMPARE(rig.view.message, std::string(text::NoResponse));
  QCOMPARE(lost.count(), 1);
  QVERIFY2(errors.count() <= 3, qPrintable(QString::number(errors.count()) + " errors"));
  QVERIFY(rx.count() <= 2);
}

QTEST_GUILESS_MAIN(TestEnginePty)
#include "tst_engine_pty.moc"
