// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The operation engine driven through in-memory fakes of its port, timer and
// view: every frame it writes is compared byte for byte with a frame built
// here from the image and Crc16.
#include <QTest>

#include <memory>

#include "common/texts.h"
#include "engine_fakes.h"
#include "image/crc16.h"
#include "link/engine.h"

using namespace yelk;
using namespace yelk::testing;

namespace {

// TimeOut is not a command: the reply timer running out, in a list of steps.
enum Handler { Program, Verify, Erase, BlankCheck, Execute, TimeOut };
// Kinds of unusable reply that FailureReply turns into bytes. Status3 is a well-formed full reply
// asking for a resend, BadFull a full reply with a wrong checksum, BadShort a short reply with a
// wrong last byte. Test rows carry these as plain int columns.
enum Failure { Status3, BadFull, BadShort };
// What ends an operation in a row of everyEnding.
enum EndBy { ByReply, ByTimeOut, ByAbort, ByPortLost };

const char* LostDevice = "/dev/ttyUSB0";
// Built once at start-up from LostDevice, which is a constant and so is ready first. Tests hand
// the same device name to PortLost, so the engine has to put that name into its message to match.
const QString LostMessage = QString::fromUtf8(text::PortLostMidOperation).arg(QString::fromLatin1(LostDevice));

// Every block different, so a frame with the wrong block shows.
void FillPattern(MemoryImage& image) {
  // Neighbouring blocks start differently: address 0 gives 00, 0x80 gives 80, 0x100 gives 01.
  // Since 7 is odd, the 128 bytes inside one block are all distinct, so data shifted by a byte
  // shows too. The last term separates the two 64 KiB halves: 0x10000 gives 03 where it would
  // otherwise give 00 again.
  for (std::uint32_t a = 0; a < ImageSize; ++a)
    image.Buffer[a] = static_cast<std::uint8_t>(a * 7 + (a >> 8) + (a >> 16) * 3);
}

// One engine wired to its fakes and an image. Tests reach straight into the fakes to see what the
// engine did, and change the image or the port's flags between steps to set up a case.
struct Rig {
  FakePort port;
  FakeTimer timer;
  FakeView view;
  MemoryImage image;
  // Declared after the port, timer, view and image because members are constructed in declaration
  // order and destroyed in reverse: the engine gets objects that already exist, and they outlive
  // it.
  OperationEngine engine{port, timer, view, image};
  // Outcomes in the order the listener heard them. Comparing the whole vector therefore checks
  // both which outcome came and that it came once. Tests clear it when setup steps have reported
  // something of their own.
  std::vector<OperationOutcome> outcomes;

  // The pattern fills the image up to ImageSize whatever chip is selected, so a smaller chip still
  // has patterned bytes past its end. The listener captures this, so a Rig must stay at the
  // address it was built at.
  explicit Rig(int chip = 1) {
    image.SelectDevice(chip);
    FillPattern(image);
    engine.SetOperationEndedListener([this](OperationOutcome o) { outcomes.push_back(o); });
  }
  // Lets a test row name a command as a number. TimeOut, and any other value without a case of its
  // own, runs the reply timer out.
  void Issue(int handler) {
    switch (handler) {
      case Program: engine.Program(); break;
      case Verify: engine.Verify(); break;
      case Erase: engine.Erase(); break;
      case BlankCheck: engine.BlankCheck(); break;
      case Execute: engine.Execute(); break;
      default: engine.ReplyTimedOut(); break;
    }
  }
  // Queues the bytes and raises a single arrival event. Bytes the engine left unread earlier stay
  // in front of the new ones, and a reply split over several calls is seen as several events.
  void Deliver(const Bytes& bytes) {
    port.Push(bytes);
    engine.BytesArrived();
  }
  // Needs at least one written frame. The reference points into the log and may dangle after the
  // next write, so a test that keeps a frame across further sends copies it.
  const Bytes& LastFrame() const { return port.written.back(); }
};

// Built on the heap so that the Rig can be handed out without moving: the engine works on its
// sibling members and the listener holds the Rig's address.
std::unique_ptr<Rig> MakeRig(int chip = 1) { return std::make_unique<Rig>(chip); }

// Builds the 134 bytes of a full reply: status, 3 address bytes high first, 128 data bytes, then
// the CRC high byte first. For example status 8 at 0x1FF80 starts 08 01 FF 80. The CRC covers the
// first 132 bytes, status included, so it is computed after everything else is in place. Data may
// be at most 128 bytes; more would run into the checksum.
Bytes FullReply(std::uint8_t status, std::uint32_t address = 0, const Bytes& data = {}) {
  Bytes reply(134, 0);
  reply[0] = status;
  reply[1] = std::uint8_t(address >> 16);
  reply[2] = std::uint8_t(address >> 8);
  reply[3] = std::uint8_t(address);
  std::copy(data.begin(), data.end(), reply.begin() + 4);
  std::uint16_t crc = Crc16(std::span(reply).first(132));
  reply[132] = std::uint8_t(crc >> 8);
  reply[133] = std::uint8_t(crc);
  return reply;
}

// Flips one bit in the low CRC byte. Length, status and data stay those of a proper reply, so the
// checksum is the one thing the engine can reject it for.
Bytes DamagedFullReply(std::uint8_t status = StatusOk) {
  Bytes reply = FullReply(status);
  reply[133] ^= 0x01;
  return reply;
}

// Three bytes against the 134 of a full reply. The first is the status, and it alone tells the
// engine which length to wait for. The damaged form below keeps that status and differs in its
// last byte, so it is still taken as a short reply before being refused.
const Bytes ShortReply{0x0B, 0x00, 0x0B};
const Bytes DamagedShortReply{0x0B, 0x00, 0x0C};

// Any kind other than Status3 and BadFull yields the damaged short reply.
Bytes FailureReply(int kind) {
  if (kind == Status3) return FullReply(StatusResend);
  return kind == BadFull ? DamagedFullReply() : DamagedShortReply;
}

// Builds the 136 bytes a command should write: 55 87, the code, the address field high byte first,
// 128 data bytes and the CRC. The CRC starts at the second byte and covers 133 bytes, 1 + 1 + 3 +
// 128, so the leading 55 is left out. The data pointer must have 128 readable bytes behind it.
Bytes ExpectedFrame(std::uint8_t code, std::uint32_t addressField, const std::uint8_t* data) {
  Bytes frame{0x55, 0x87, code, std::uint8_t(addressField >> 16), std::uint8_t(addressField >> 8),
              std::uint8_t(addressField)};
  frame.insert(frame.end(), data, data + 128);
  std::uint16_t crc = Crc16(std::span(frame).subspan(1, 133));
  frame.push_back(std::uint8_t(crc >> 8));
  frame.push_back(std::uint8_t(crc));
  return frame;
}

// Frames are compared as spaced hex text so that a failed QCOMPARE prints the bytes themselves.
QByteArray Hex(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex(' ');
}

// Reads the 3-byte address field at offsets 3 to 5, high byte first: 01 FF 80 gives 0x1FF80. The
// length is not checked, so the argument needs at least six bytes.
std::uint32_t FieldOf(const Bytes& frame) { return (frame[3] << 16) | (frame[4] << 8) | frame[5]; }

}  // namespace

// Qt Test keeps the cells of a data table by meta-type, so these column types have to be declared.
// The macro must stand outside any namespace, which is why it comes after the unnamed one has
// closed. Bytes is an alias of the second type and needs no line of its own.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)

class TestEngine : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs each private slot as a test and pairs it by name with a slot ending in _data,
  // whose rows it then runs one by one. Renaming a test without its _data partner leaves it with
  // no rows to fetch.
  void zeroAtConstruction();
  void firstEraseFrameAfterConstruction();
  void commandStart_data();
  void commandStart();
  void startProgress_data();
  void startProgress();
  void commandCountdown_data();
  void commandCountdown();
  void wholeRun_data();
  void wholeRun();
  void runEndsAtItsLastAddress_data();
  void runEndsAtItsLastAddress();
  void firstAcceptedBlockOfLargestChip_data();
  void firstAcceptedBlockOfLargestChip();
  void statusRows_data();
  void statusRows();
  void outsideChipAddress_data();
  void outsideChipAddress();
  void countersReport();
  void everyEnding_data();
  void everyEnding();
  void lostPortLeavesNothingAwaited_data();
  void lostPortLeavesNothingAwaited();
  void lostPortFoundByAWrite_data();
  void lostPortFoundByAWrite();
  void failureLimits_data();
  void failureLimits();
  void intervalGrowsAndComesBack_data();
  void intervalGrowsAndComesBack();
  void timeOut();
  void lateRepliesAfterTimeOut_data();
  void lateRepliesAfterTimeOut();
  void abortWhileIdle_data();
  void abortWhileIdle();
  void abortMidRunLeavesReplyWaiting();
  void abortTakesAtMostOneStatusByte_data();
  void abortTakesAtMostOneStatusByte();
  void replyInPieces_data();
  void replyInPieces();
  void burstLongerThanBodyBuffer_data();
  void burstLongerThanBodyBuffer();
  void refusedSend_data();
  void refusedSend();
  void executeSendsLastDataField();
  void imageChangesWaitForTheNextRun();
  void listenerMayStartNextCommand();
  void commandWaitsForTheReplyOnItsWay_data();
  void commandWaitsForTheReplyOnItsWay();
  void waitEndsAtTheTimeOut();
  void whileACommandWaits_data();
  void whileACommandWaits();
  void runToImageData_data();
  void runToImageData();
};

// Pins the state other tests start from. The zero transfer address matters in outsideChipAddress:
// an erase straight after construction reports 128 below it, wrapped round. No countdown and no
// message also means that building the engine touches neither the timer nor the view.
void TestEngine::zeroAtConstruction() {
  auto rig = MakeRig();
  const OperationEngine& e = rig->engine;
  QCOMPARE(e.OperationMode(), 0);
  QCOMPARE(e.TransferAddress(), 0u);
  QCOMPARE(e.ErrorCount(), 0u);
  QCOMPARE(e.ReplyStatus(), 0);
  QCOMPARE(e.StatusTaken(), 0u);
  QCOMPARE(e.AbortRequested(), false);
  QCOMPARE(e.ReplyAddress(), 0u);
  QVERIFY(std::all_of(e.TxFrame().begin(), e.TxFrame().end(), [](auto b) { return b == 0; }));
  QCOMPARE(rig->timer.countdowns, 0);
  QVERIFY(rig->view.messages.empty());
}

void TestEngine::firstEraseFrameAfterConstruction() {
  auto rig = MakeRig();
  rig->engine.Erase();
  Bytes expected{0x55, 0x87, 0x06, 0x00, 0x00, 0x00};
  // Erase does not load the data field, and nothing has been loaded since construction, so 128
  // zeros go out.
  expected.insert(expected.end(), 128, 0x00);
  // The checksum is written out as literal bytes, not computed. The other frame checks call the
  // same Crc16 that the test links, so this is where a change in Crc16 itself would show.
  expected.insert(expected.end(), {0x77, 0x95});
  QCOMPARE(rig->port.written.size(), size_t(1));
  QCOMPARE(Hex(rig->LastFrame()), Hex(expected));
}

// The code is the command byte of the frame and the mode is what OperationMode reports; the two
// are numbered separately, as with verify, code 2 and mode 4. Execute is the odd one out: it
// leaves the engine idle and arms no countdown.
void TestEngine::commandStart_data() {
  QTest::addColumn<int>("handler");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("armed");
  QTest::newRow("program") << int(Program) << 1 << 1 << QString(text::Programming) << true;
  QTest::newRow("verify") << int(Verify) << 2 << 4 << QString(text::Verifying) << true;
  QTest::newRow("erase") << int(Erase) << 6 << 2 << QString(text::Erasing) << true;
  QTest::newRow("blank check") << int(BlankCheck) << 9 << 3 << QString(text::BlankChecking) << true;
  QTest::newRow("execute") << int(Execute) << 7 << 0 << QString(text::Ready) << false;
}

// Each command starts from a dirty state: an aborted run two blocks in, with
// a counted failure and part of a reply in. It waits for the rest of that
// reply, then starts as it would on a quiet line.
void TestEngine::commandStart() {
  QFETCH(int, handler);
  QFETCH(int, code);
  QFETCH(int, mode);
  QFETCH(QString, message);
  QFETCH(bool, armed);
  auto rig = MakeRig();
  // Three frames go out here: the first block, the second after the good reply, and the second
  // again after the resend request, which leaves ErrorCount at 1. The 40 bytes that follow the
  // abort begin a reply that stays unfinished.
  rig->engine.Program();
  rig->Deliver(FullReply(StatusOk));
  rig->Deliver(FullReply(StatusResend));
  rig->engine.Abort();
  rig->Deliver(Bytes(40, 0x01));
  QCOMPARE(rig->engine.ErrorCount(), 1u);
  QVERIFY(rig->engine.StatusTaken() > 0);
  // Copied now because later writes change the last frame. Erase, blank check and execute are
  // expected to send these same 128 bytes, as they leave the data field as the aborted run filled
  // it.
  const Bytes dataBefore(rig->LastFrame().begin() + 6, rig->LastFrame().begin() + 134);
  const std::size_t progressCalls = rig->view.progress.size();

  rig->Issue(handler);
  // Still the three frames of the setup: the command holds back while the rest of the reply is
  // due.
  QCOMPARE(rig->port.written.size(), size_t(3));
  // Completes the count of a full reply, whose status byte is included in the 40 already
  // delivered. The bytes are filler without a built checksum, since a command waiting for the line
  // needs the reply to be all in and not to be good.
  rig->Deliver(Bytes(FullReplyBodySize + 1 - 40, 0x01));

  QVERIFY(rig->port.received.empty());
  const Bytes& frame = rig->LastFrame();
  const bool fromImage = handler == Program || handler == Verify;
  QCOMPARE(Hex(frame), Hex(ExpectedFrame(std::uint8_t(code), 0,
                                         fromImage ? rig->image.Buffer.data() : dataBefore.data())));
  QCOMPARE(int(rig->engine.OperationMode()), mode);
  QCOMPARE(rig->engine.AbortRequested(), false);
  QCOMPARE(rig->engine.ErrorCount(), 0u);
  QCOMPARE(rig->engine.ReplyStatus(), 0);
  QCOMPARE(rig->engine.StatusTaken(), 0u);
  QCOMPARE(QString::fromStdString(rig->view.Message()), message);
  QCOMPARE(rig->timer.enabled, armed);
  QCOMPARE(rig->timer.interval, 8000u);
  // Program and verify restart at 0 and have stepped past their first block, giving 128. Execute
  // resets the address to 0. Erase and blank check leave it alone, so it still shows the 256
  // reached by the aborted run after two blocks.
  const std::uint32_t expectedTransfer = fromImage ? 128 : handler == Execute ? 0 : 256;
  QCOMPARE(rig->engine.TransferAddress(), expectedTransfer);
  const bool barSet = handler != Erase && handler != BlankCheck;
  QCOMPARE(rig->view.progress.size(), progressCalls + (barSet ? 1 : 0));
  if (handler == Execute) QCOMPARE(rig->view.Progress(), 0);
  QVERIFY(rig->outcomes.size() == 1);  // only the abort
}

// The quotients behind the expected values: 128000 / 32767 is 3.9 and gives 3, 128000 / 65535 is
// 1.95 and gives 1, and 128000 / 131071 is below 1 and gives 0.
void TestEngine::startProgress_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("handler");
  QTest::addColumn<int>("bar");
  QTest::newRow("program 32 KiB") << 3 << int(Program) << 3;
  QTest::newRow("program 64 KiB") << 1 << int(Program) << 1;
  QTest::newRow("program 128 KiB") << 6 << int(Program) << 0;
  QTest::newRow("verify 32 KiB") << 5 << int(Verify) << 3;
  QTest::newRow("verify 128 KiB") << 6 << int(Verify) << 0;
}

// Integer arithmetic: 128000 / LastAddress, no floor of 1.
void TestEngine::startProgress() {
  QFETCH(int, chip);
  QFETCH(int, handler);
  QFETCH(int, bar);
  auto rig = MakeRig(chip);
  rig->Issue(handler);
  // Comparing the whole list also proves that the bar is set just once at the start.
  QCOMPARE(rig->view.progress, std::vector<int>{bar});
}

// A command given on a quiet line after a time-out starts its own countdown
// of 8000 ms. One given while a reply is due (a frame of the run, or a frame
// resent for a late bad reply) waits under a fresh 8000 ms countdown, however
// far bad replies had raised the interval, then gets one of its own.
void TestEngine::commandCountdown_data() {
  QTest::addColumn<bool>("timedOut");
  QTest::addColumn<int>("badReplies");
  QTest::addColumn<bool>("waits");
  QTest::newRow("during a run, interval at 8000") << false << 0 << true;
  QTest::newRow("during a run, interval raised to 16000") << false << 1 << true;
  QTest::newRow("after a time-out") << true << 0 << false;
  QTest::newRow("after a time-out and a late bad reply") << true << 1 << true;
}

void TestEngine::commandCountdown() {
  QFETCH(bool, timedOut);
  QFETCH(int, badReplies);
  QFETCH(bool, waits);
  auto rig = MakeRig();
  rig->engine.Program();
  if (timedOut) rig->engine.ReplyTimedOut();
  for (int i = 0; i < badReplies; ++i) rig->Deliver(DamagedFullReply());
  // Each bad full reply adds 8000 ms, also after a time-out, when the timer is stopped and the new
  // interval starts no countdown.
  QCOMPARE(rig->timer.interval, 8000u + 8000u * badReplies);
  const int before = rig->timer.countdowns;
  rig->engine.Erase();
  // The fake counts an enabling and also an interval change made while enabled. A difference of 1
  // therefore shows that bringing the interval back to 8000 and starting the wait did not cost two
  // countdowns.
  QCOMPARE(rig->timer.countdowns - before, 1);
  QCOMPARE(rig->timer.interval, 8000u);
  QVERIFY(rig->timer.enabled);
  QCOMPARE(rig->engine.CommandWaiting(), waits);
  // A waiting command has sent nothing, so the last frame is still the program frame or its
  // resend.
  QCOMPARE(rig->LastFrame()[2], std::uint8_t(waits ? CmdProgram : CmdErase));
  if (!waits) return;
  // The reply belongs to the program frame. Its arrival frees the line, the erase frame goes out
  // in the same event, and a second countdown starts for the erase's own reply.
  rig->Deliver(FullReply(StatusOk));
  QCOMPARE(rig->LastFrame()[2], std::uint8_t(CmdErase));
  QCOMPARE(rig->timer.countdowns - before, 2);
  QCOMPARE(rig->timer.interval, 8000u);
  QVERIFY(rig->timer.enabled);
}

void TestEngine::wholeRun_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("handler");
  QTest::addColumn<bool>("shortReplies");
  QTest::addColumn<int>("firstBar");
  QTest::addColumn<QString>("finalMessage");
  QTest::newRow("program 64 KiB, short replies") << 1 << int(Program) << true << 1 << QString(text::Programmed);
  QTest::newRow("program 64 KiB, status 1") << 1 << int(Program) << false << 1 << QString(text::Programmed);
  QTest::newRow("verify 64 KiB, short replies") << 2 << int(Verify) << true << 1 << QString(text::VerifyPassed);
  QTest::newRow("verify 128 KiB, status 1") << 6 << int(Verify) << false << 0 << QString(text::VerifyPassed);
  QTest::newRow("program 32 KiB, short replies") << 3 << int(Program) << true << 3 << QString(text::Programmed);
}

// Frame i carries block i; its address field is the block's own address after
// short replies and the address just past it after status 1 (the first frame
// always carries 0).
void TestEngine::wholeRun() {
  QFETCH(int, chip);
  QFETCH(int, handler);
  QFETCH(bool, shortReplies);
  QFETCH(int, firstBar);
  QFETCH(QString, finalMessage);
  auto rig = MakeRig(chip);
  // 32, 64 and 128 KiB chips take 256, 512 and 1024 frames.
  const std::uint32_t blocks = (rig->image.LastAddress + 1) / 128;
  const std::uint8_t code = handler == Program ? 1 : 2;
  rig->Issue(handler);
  QCOMPARE(rig->view.Progress(), firstBar);
  // Reply i answers frame i and so brings about frame i + 1, which carries block i counted from 0.
  // The reply to the last frame ends the run and sends nothing, hence the break before the frame
  // checks.
  for (std::uint32_t i = 1; i <= blocks; ++i) {
    QVERIFY(rig->timer.enabled);
    rig->Deliver(shortReplies ? ShortReply : FullReply(StatusOk));
    if (i == blocks) break;
    QCOMPARE(rig->port.written.size(), size_t(i + 1));
    // After the first reply the next frame carries block 1. Its field is 0x80 when that reply was
    // short and 0x100 when it was a full reply with status 1.
    const std::uint32_t field = shortReplies ? i * 128 : (i + 1) * 128;
    const Bytes expected = ExpectedFrame(code, field, &rig->image.Buffer[i * 128]);
    // The bytes are compared directly and turned into hex only on a mismatch, since this runs for
    // up to 1023 frames in a row.
    if (rig->LastFrame() != expected) QCOMPARE(Hex(rig->LastFrame()), Hex(expected));
    const int bar = rig->view.Progress();
    // The start position may be 0 on the largest chip, but once a block has been accepted the bar
    // stays between 1 and 1000.
    QVERIFY2(bar >= 1 && bar <= 1000, qPrintable(QString::number(bar)));
  }
  QCOMPARE(rig->port.written.size(), size_t(blocks));
  QCOMPARE(FieldOf(rig->port.written[1]), shortReplies ? 0x80u : 0x100u);
  // On a 64 KiB chip the last field is 0xFF80 after short replies and 0x10000 after status 1, one
  // past the chip's last address.
  QCOMPARE(FieldOf(rig->LastFrame()), shortReplies ? rig->image.LastAddress - 127 : rig->image.LastAddress + 1);
  // The last accepted block fills the bar to 1000 before the ending sets it to 0, so the full
  // position is the entry before the last.
  QCOMPARE(rig->view.progress[rig->view.progress.size() - 2], 1000);
  QCOMPARE(rig->view.Progress(), 0);
  QCOMPARE(QString::fromStdString(rig->view.Message()), finalMessage);
  QCOMPARE(rig->engine.OperationMode(), 0);
  QVERIFY(!rig->timer.enabled);
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Success});
}

// A run given a last address ends after the block holding it, with the bar
// counting to there; unset again, the next run covers the whole chip.
void TestEngine::runEndsAtItsLastAddress_data() {
  // Frames are the block number of the last address plus one: 0x7FF lies in block 15 and gives 16,
  // 0x1234 in block 36 and gives 37. An address past a 32 KiB chip is cut to the chip, giving 256.
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("handler");
  QTest::addColumn<bool>("shortReplies");
  QTest::addColumn<std::uint32_t>("lastAddress");
  QTest::addColumn<std::uint32_t>("frames");
  QTest::newRow("program 2 KiB of 64 KiB, short replies") << 1 << int(Program) << true << 0x7FFu << 16u;
  QTest::newRow("verify to inside a block, status 1") << 1 << int(Verify) << false << 0x1234u << 37u;
  QTest::newRow("the first block only") << 3 << int(Program) << false << 0x7Fu << 1u;
  QTest::newRow("beyond the chip: the whole chip") << 3 << int(Verify) << true << 0x3FFFFu << 256u;
}

void TestEngine::runEndsAtItsLastAddress() {
  QFETCH(int, chip);
  QFETCH(int, handler);
  QFETCH(bool, shortReplies);
  QFETCH(std::uint32_t, lastAddress);
  QFETCH(std::uint32_t, frames);
  auto rig = MakeRig(chip);
  rig->engine.SetRunAddressCap(lastAddress);
  rig->Issue(handler);
  // The bound on written frames lets a run that overshoots its last address stop after one frame
  // too many, so the count check below fails instead of the loop going on.
  while (rig->engine.OperationMode() != 0 && rig->port.written.size() <= frames)
    rig->Deliver(shortReplies ? ShortReply : FullReply(StatusOk));
  QCOMPARE(rig->port.written.size(), std::size_t(frames));
  const std::uint32_t lastBlock = (frames - 1) * 128;
  // With 37 frames and status 1 the last block starts at 0x1200 and its field is 0x1280. A run of
  // a single frame carries 0, since no reply has come before it.
  const Bytes expected = ExpectedFrame(handler == Program ? 1 : 2,
                                       frames == 1 ? 0 : lastBlock + (shortReplies ? 0 : 128), &rig->image.Buffer[lastBlock]);
  QCOMPARE(Hex(rig->LastFrame()), Hex(expected));
  QCOMPARE(rig->view.progress[rig->view.progress.size() - 2], 1000);
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(handler == Program ? text::Programmed : text::VerifyPassed));
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Success});

  // The cap outlives the run it was set for, so it has to be taken off before the second run can
  // reach the end of the chip.
  rig->engine.SetRunAddressCap(std::nullopt);
  rig->port.written.clear();
  rig->Issue(handler);
  while (rig->engine.OperationMode() != 0) rig->Deliver(ShortReply);
  QCOMPARE(rig->port.written.size(), std::size_t(rig->image.ChipSize() / 128));
}

void TestEngine::firstAcceptedBlockOfLargestChip_data() {
  QTest::addColumn<bool>("shortReply");
  QTest::newRow("short reply") << true;
  QTest::newRow("status 1") << false;
}

// 256 / 0x1FFFF * 1000 is below 2; an early value below 1 is raised to 1.
void TestEngine::firstAcceptedBlockOfLargestChip() {
  QFETCH(bool, shortReply);
  auto rig = MakeRig(6);
  rig->engine.Program();
  rig->Deliver(shortReply ? ShortReply : FullReply(StatusOk));
  // The 0 is the start position, which has no lower bound; the 1 comes with the first accepted
  // block. Both reply forms move the bar alike.
  QCOMPARE(rig->view.progress, (std::vector<int>{0, 1}));
}

// A row either ends the operation with a message or stalls it. A stall happens when the status
// does not fit the running command: the timer stops, but the mode stays set and the start message
// stays on the line. Addresses in messages are padded to five hex digits, so 0x80 reads 00080.
void TestEngine::statusRows_data() {
  QTest::addColumn<int>("handler");
  QTest::addColumn<Bytes>("reply");
  QTest::addColumn<QString>("message");  // empty: the start message stays
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("barZeroed");
  QTest::addColumn<int>("outcome");
  const int success = int(OperationOutcome::Success), failure = int(OperationOutcome::Failure),
            stalled = int(OperationOutcome::Stalled);
  QTest::newRow("7 while programming") << int(Program) << FullReply(7, 0x12345)
      << "Błąd programowania w adresie: 12345" << 0 << true << failure;
  QTest::newRow("7 while erasing") << int(Erase) << FullReply(7, 0x80)
      << "Błąd programowania w adresie: 00080" << 0 << true << failure;
  QTest::newRow("1 while erasing") << int(Erase) << FullReply(1) << "Układ skasowany." << 0 << false << success;
  QTest::newRow("8 while erasing") << int(Erase) << FullReply(8, 0x1FF80)
      << "Układ nie skasowany w adresie: 1FF80" << 0 << false << failure;
  QTest::newRow("9 while blank checking") << int(BlankCheck) << FullReply(9)
      << "Pamięć układu czysta." << 0 << false << success;
  QTest::newRow("10 while blank checking") << int(BlankCheck) << FullReply(10, 0x100)
      << "Pamięc układu nie skasowana w adresie: 00100" << 0 << false << failure;
  QTest::newRow("12 while verifying") << int(Verify) << FullReply(12)
      << "Błąd sprawdzenia." << 0 << true << failure;
  QTest::newRow("12 while programming") << int(Program) << FullReply(12)
      << "Błąd sprawdzenia." << 0 << true << failure;
  QTest::newRow("1 while blank checking stalls") << int(BlankCheck) << FullReply(1) << "" << 3 << false << stalled;
  QTest::newRow("8 while programming stalls") << int(Program) << FullReply(8) << "" << 1 << false << stalled;
  QTest::newRow("9 while erasing stalls") << int(Erase) << FullReply(9) << "" << 2 << false << stalled;
  QTest::newRow("10 while verifying stalls") << int(Verify) << FullReply(10) << "" << 4 << false << stalled;
  QTest::newRow("4 while programming stalls") << int(Program) << FullReply(4) << "" << 1 << false << stalled;
  QTest::newRow("13 while erasing stalls") << int(Erase) << FullReply(13) << "" << 2 << false << stalled;
  QTest::newRow("short reply while erasing stalls") << int(Erase) << ShortReply << "" << 2 << false << stalled;
  QTest::newRow("short reply while blank checking stalls") << int(BlankCheck) << ShortReply << "" << 3 << false << stalled;
}

void TestEngine::statusRows() {
  QFETCH(int, handler);
  QFETCH(Bytes, reply);
  QFETCH(QString, message);
  QFETCH(int, mode);
  QFETCH(bool, barZeroed);
  QFETCH(int, outcome);
  auto rig = MakeRig();
  rig->Issue(handler);
  // Also makes the resend that brings the written frames to two, which the count near the end
  // relies on.
  rig->Deliver(FullReply(StatusResend));  // a counted failure the row must clear, or keep
  const std::string startMessage = rig->view.Message();
  const std::size_t progressCalls = rig->view.progress.size();
  rig->Deliver(reply);

  const bool stalls = message.isEmpty();
  QCOMPARE(QString::fromStdString(rig->view.Message()),
           stalls ? QString::fromStdString(startMessage) : message);
  QCOMPARE(int(rig->engine.OperationMode()), mode);
  QCOMPARE(rig->view.progress.size(), progressCalls + (barZeroed ? 1 : 0));
  if (barZeroed) QCOMPARE(rig->view.Progress(), 0);
  QVERIFY(!rig->timer.enabled);
  QCOMPARE(rig->timer.interval, 8000u);
  // A status no row takes keeps ErrorCount and ReplyStatus; a short reply clears both.
  const bool keeps = stalls && reply[0] != StatusShortOk;
  QCOMPARE(rig->engine.ErrorCount(), keeps ? 1u : 0u);
  QCOMPARE(int(rig->engine.ReplyStatus()), keeps ? int(reply[0]) : 0);
  // The three reply address bytes are shifted to the offsets FieldOf reads. A short reply has no
  // address, so the engine's value stays at 0.
  QCOMPARE(rig->engine.ReplyAddress(), reply.size() > 3 ? FieldOf(Bytes{0, 0, 0, reply[1], reply[2], reply[3]})
                                                          : 0u);
  QCOMPARE(rig->port.written.size(), size_t(2));  // the first frame and the status 3 resend
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome(outcome)});
  QCOMPARE(rig->view.refreshes, 0);
}

// The address shown is not the one in the reply, which carries 0 here, but the transfer address
// less 128. After one frame that is 128 - 128 = 0, after two it is 0x80. Where no block has been
// loaded it is 0 - 128, which wraps in 32 bits to FFFFFF80.
void TestEngine::outsideChipAddress_data() {
  QTest::addColumn<std::vector<int>>("commands");
  QTest::addColumn<int>("acceptedBlocks");
  QTest::addColumn<QString>("message");
  QTest::newRow("after the first frame") << std::vector<int>{Program} << 0
      << "Adress: 00000 poza przestrzenią adresową układu.";
  QTest::newRow("after the second frame") << std::vector<int>{Verify} << 1
      << "Adress: 00080 poza przestrzenią adresową układu.";
  QTest::newRow("erase right after construction") << std::vector<int>{Erase} << 0
      << "Adress: FFFFFF80 poza przestrzenią adresową układu.";
  // The time-out ends the program run so that execute goes out at once. Execute then sets the
  // transfer address back to 0, and the erase wraps just as it does on a new engine.
  QTest::newRow("erase after execute") << std::vector<int>{Program, TimeOut, Execute, Erase} << 0
      << "Adress: FFFFFF80 poza przestrzenią adresową układu.";
}

void TestEngine::outsideChipAddress() {
  QFETCH(std::vector<int>, commands);
  QFETCH(int, acceptedBlocks);
  QFETCH(QString, message);
  auto rig = MakeRig();
  for (int c : commands) rig->Issue(c);
  // Leaves the outcome of the last reply alone in the list.
  rig->outcomes.clear();  // a time-out among the steps
  for (int i = 0; i < acceptedBlocks; ++i) rig->Deliver(ShortReply);
  rig->Deliver(FullReply(StatusOutsideChip));
  QCOMPARE(QString::fromStdString(rig->view.Message()), message);
  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(rig->view.Progress(), 0);
  QCOMPARE(rig->view.refreshes, 1);
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Failure});
}

void TestEngine::countersReport() {
  auto rig = MakeRig(3);
  rig->engine.Program();
  rig->Deliver(ShortReply);
  const int bar = rig->view.Progress();
  // The filler EE stands in front of the counters and after them, so reading at a wrong offset
  // shows in the text. The five values start at the second data byte, high byte first: 12 34 is
  // shown as 01234.
  Bytes data(128, 0xEE);
  const std::uint8_t counters[] = {0x00, 0x01, 0x12, 0x34, 0xFF, 0xFF, 0x00, 0x00, 0xAB, 0xCD};
  std::copy(std::begin(counters), std::end(counters), data.begin() + 1);
  rig->Deliver(FullReply(StatusCounters, 0, data));
  const std::vector<std::string> expected = {
      "Licznik T1(przerwanie): 00001", "Licznik T0(kasowanie): 01234",
      "Licznik T0(programowanie): 0FFFF", "Licznik T0(odczyt): 00000",
      "Licznik T2(port szeregowy): 0ABCD"};
  QCOMPARE(rig->view.boxes, expected);
  QCOMPARE(rig->engine.OperationMode(), 0);
  // The report ends the run but leaves the bar where the accepted block put it, unlike most
  // failures, which set it to 0.
  QCOMPARE(rig->view.Progress(), bar);
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Programming));
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Failure});
}

// Every way an operation ends, each from a run under way with its countdown
// running: in the ending step the engine goes idle, the message line says
// how it ended once (or stays, for the counters report), the bar goes to 0
// once or is left as it stood, the timer stops, no frame goes out, and the
// listener hears the outcome once.
void TestEngine::everyEnding_data() {
  QTest::addColumn<int>("handler");
  QTest::addColumn<Bytes>("lead");       // replies taken before the ending one
  QTest::addColumn<int>("leadCount");
  QTest::addColumn<int>("by");
  QTest::addColumn<Bytes>("reply");      // the ending reply, by ByReply
  QTest::addColumn<QString>("message");  // empty: the message line stays
  QTest::addColumn<int>("outcome");
  QTest::addColumn<bool>("barZeroed");
  const int success = int(OperationOutcome::Success), failure = int(OperationOutcome::Failure);
  const Bytes none;
  // The bar column is false where the ending leaves the bar alone: erase and blank check results,
  // which never moved it, and the counters report, which keeps it. Error limits, time-outs, aborts
  // and a lost port set it to 0 even for an erase or blank check.
  QTest::newRow("programmed") << int(Program) << ShortReply << 1 << int(ByReply) << ShortReply
      << QString(text::Programmed) << success << true;
  QTest::newRow("verify passed") << int(Verify) << FullReply(StatusOk) << 1 << int(ByReply) << FullReply(StatusOk)
      << QString(text::VerifyPassed) << success << true;
  QTest::newRow("erased") << int(Erase) << none << 0 << int(ByReply) << FullReply(StatusOk)
      << QString(text::Erased) << success << false;
  QTest::newRow("not erased") << int(Erase) << none << 0 << int(ByReply) << FullReply(StatusEraseError, 0x1FF80)
      << "Układ nie skasowany w adresie: 1FF80" << failure << false;
  QTest::newRow("blank") << int(BlankCheck) << none << 0 << int(ByReply) << FullReply(StatusBlank)
      << QString(text::Blank) << success << false;
  QTest::newRow("not blank") << int(BlankCheck) << none << 0 << int(ByReply) << FullReply(StatusNotBlank, 0x100)
      << "Pamięc układu nie skasowana w adresie: 00100" << failure << false;
  QTest::newRow("program error") << int(Program) << ShortReply << 1 << int(ByReply)
      << FullReply(StatusProgramError, 0x80) << "Błąd programowania w adresie: 00080" << failure << true;
  QTest::newRow("verify error") << int(Verify) << ShortReply << 1 << int(ByReply) << FullReply(StatusVerifyError)
      << QString(text::VerifyFailed) << failure << true;
  QTest::newRow("outside the chip") << int(Program) << ShortReply << 1 << int(ByReply)
      << FullReply(StatusOutsideChip) << "Adress: 00080 poza przestrzenią adresową układu." << failure << true;
  QTest::newRow("counters report mid-run") << int(Program) << ShortReply << 1 << int(ByReply)
      << FullReply(StatusCounters) << "" << failure << false;
  // The lead stops one short of the limit, so the ending reply is the one that reaches it: 19 + 1
  // bad full replies here, 99 + 1 resend requests or bad short replies in the next two rows.
  QTest::newRow("20 bad full replies") << int(Program) << DamagedFullReply() << 19 << int(ByReply)
      << DamagedFullReply() << QString(text::TooManyErrors) << failure << true;
  QTest::newRow("100 resend requests while erasing") << int(Erase) << FullReply(StatusResend) << 99 << int(ByReply)
      << FullReply(StatusResend) << QString(text::TooManyErrors) << failure << true;
  QTest::newRow("100 bad short replies") << int(Verify) << DamagedShortReply << 99 << int(ByReply)
      << DamagedShortReply << QString(text::TooManyErrors) << failure << true;
  QTest::newRow("no reply mid-run") << int(Program) << ShortReply << 1 << int(ByTimeOut) << none
      << QString(text::NoResponse) << failure << true;
  QTest::newRow("no reply to a blank check") << int(BlankCheck) << none << 0 << int(ByTimeOut) << none
      << QString(text::NoResponse) << failure << true;
  QTest::newRow("abort mid-run") << int(Verify) << ShortReply << 1 << int(ByAbort) << none
      << QString(text::Aborted) << failure << true;
  QTest::newRow("abort of an erase") << int(Erase) << none << 0 << int(ByAbort) << none
      << QString(text::Aborted) << failure << true;
  QTest::newRow("port lost mid-run") << int(Program) << ShortReply << 1 << int(ByPortLost) << none
      << LostMessage << failure << true;
  QTest::newRow("port lost after resends") << int(Verify) << DamagedFullReply() << 3 << int(ByPortLost) << none
      << LostMessage << failure << true;
  QTest::newRow("port lost during an erase") << int(Erase) << none << 0 << int(ByPortLost) << none
      << LostMessage << failure << true;
  // The lead is just the first byte of a full reply, so the loss comes while the engine is waiting
  // for the body.
  QTest::newRow("port lost with a status byte in") << int(BlankCheck) << Bytes{StatusBlank} << 1
      << int(ByPortLost) << none << LostMessage << failure << true;
}

void TestEngine::everyEnding() {
  QFETCH(int, handler);
  QFETCH(Bytes, lead);
  QFETCH(int, leadCount);
  QFETCH(int, by);
  QFETCH(Bytes, reply);
  QFETCH(QString, message);
  QFETCH(int, outcome);
  QFETCH(bool, barZeroed);
  auto rig = MakeRig(3);
  rig->engine.SetRunAddressCap(0xFF);  // two blocks: the second reply ends a run
  rig->Issue(handler);
  for (int i = 0; i < leadCount; ++i) rig->Deliver(lead);
  // The operation must still be running with its countdown on, otherwise the checks for idle and a
  // stopped timer below would prove nothing about the ending step.
  QVERIFY(rig->timer.enabled);
  QVERIFY(rig->outcomes.empty());
  const std::string before = rig->view.Message();
  const auto messages = rig->view.messages.size();
  // Taken as a copy, so that the expected list can be the old positions plus at most one 0.
  const auto progress = rig->view.progress;
  const auto frames = rig->port.written.size();

  if (by == ByReply) rig->Deliver(reply);
  if (by == ByTimeOut) rig->engine.ReplyTimedOut();
  if (by == ByAbort) rig->engine.Abort();
  if (by == ByPortLost) rig->engine.PortLost(LostDevice);

  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome(outcome)});
  const bool kept = message.isEmpty();
  QCOMPARE(rig->view.messages.size(), messages + (kept ? 0 : 1));
  QCOMPARE(QString::fromStdString(rig->view.Message()), kept ? QString::fromStdString(before) : message);
  // The counters report is the one row that keeps the message line, and it shows its five values
  // in boxes. No other ending opens one.
  QCOMPARE(rig->view.boxes.size(), std::size_t(kept ? 5 : 0));
  std::vector<int> expectedBar = progress;
  if (barZeroed) expectedBar.push_back(0);
  QCOMPARE(rig->view.progress, expectedBar);
  // A bar that was never set has no position to check, which is the case for erase and blank
  // check.
  if (!barZeroed && !progress.empty()) QVERIFY(rig->view.Progress() > 0);  // a bar under way stays so
  QVERIFY(!rig->timer.enabled);
  QCOMPARE(rig->port.written.size(), frames);
}

// The line goes with the port: whatever was awaited on it is dropped, a run
// or a waiting command ends saying the port was lost (anything else keeps
// its message line), no countdown is left to blame the chip, and a command
// given once the port is back sends at once.
void TestEngine::lostPortLeavesNothingAwaited_data() {
  QTest::addColumn<std::vector<int>>("steps");  // TimeOut among them; -1: Przerwij
  QTest::addColumn<Bytes>("reply");             // delivered after the steps
  QTest::addColumn<bool>("ended");              // the message line says the port was lost
  // The waiting command reports 0 because the program run's failure was already reported when the
  // second command came in, and the command that waited had not begun an operation of its own.
  QTest::addColumn<int>("outcomes");            // reported by the loss
  QTest::newRow("a program run") << std::vector<int>{Program} << ShortReply << true << 1;
  QTest::newRow("a command waiting for the line") << std::vector<int>{Program, Verify} << Bytes{} << true << 0;
  QTest::newRow("after Przerwij, its reply due") << std::vector<int>{Program, -1} << Bytes{StatusOk} << false << 0;
  // The time-out leaves the engine idle, but the late status 3 resends the frame and arms the
  // timer. A reply is due with no operation under way, and the loss has to clear that quietly.
  QTest::newRow("a late status 3 resent after a time-out")
      << std::vector<int>{Erase, TimeOut} << FullReply(StatusResend) << false << 0;
  QTest::newRow("nothing ever sent") << std::vector<int>{} << Bytes{} << false << 0;
}

void TestEngine::lostPortLeavesNothingAwaited() {
  QFETCH(std::vector<int>, steps);
  QFETCH(Bytes, reply);
  QFETCH(bool, ended);
  QFETCH(int, outcomes);
  auto rig = MakeRig();
  for (int step : steps) step < 0 ? rig->engine.Abort() : rig->Issue(step);
  if (!reply.empty()) rig->Deliver(reply);
  const std::string before = rig->view.Message();
  const auto frames = rig->port.written.size();
  const auto reported = rig->outcomes.size();

  rig->engine.PortLost(LostDevice);
  QCOMPARE(QString::fromStdString(rig->view.Message()), ended ? LostMessage : QString::fromStdString(before));
  QCOMPARE(rig->engine.OperationMode(), 0);
  QVERIFY(!rig->engine.ReplyDue());
  QVERIFY(!rig->engine.CommandWaiting());
  QVERIFY(!rig->timer.enabled);
  QCOMPARE(rig->port.written.size(), frames);
  QCOMPARE(rig->outcomes.size(), reported + std::size_t(outcomes));
  if (outcomes) QCOMPARE(rig->outcomes.back(), OperationOutcome::Failure);
  QVERIFY(rig->view.errors.empty());

  // Sends without waiting, which shows that the old reply is no longer expected.
  rig->engine.Erase();
  QCOMPARE(rig->port.written.size(), frames + 1);
  QCOMPARE(rig->LastFrame()[2], std::uint8_t(CmdErase));
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Erasing));
  QVERIFY(rig->timer.enabled);
  // Had a status byte from before the loss been kept, this reply would be counted from the wrong
  // place and the erase would not end here.
  rig->Deliver(FullReply(StatusOk));
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Erased));
}

// The port finds itself gone as the engine writes a frame to it and says so
// from inside the write: the run ends there saying the port was lost, and
// nothing after the write arms a countdown, awaits a reply or shows the
// error box. With a `reply`, the command is given first and the write that
// finds the port gone is the one the reply brings about.
void TestEngine::lostPortFoundByAWrite_data() {
  // Execute counts 0 because it starts no operation with an outcome. The waiting command counts 2:
  // the program run ended when verify was given, and verify itself ends when its first write finds
  // the port gone.
  QTest::addColumn<bool>("programFirst");  // the command waits for Programuj's reply
  QTest::addColumn<int>("handler");
  QTest::addColumn<Bytes>("reply");
  QTest::addColumn<int>("failures");  // outcomes reported, all failures
  QTest::newRow("the command's frame") << false << int(Program) << Bytes{} << 1;
  QTest::newRow("the next block") << false << int(Program) << ShortReply << 1;
  QTest::newRow("a resend after status 3") << false << int(Erase) << FullReply(StatusResend) << 1;
  QTest::newRow("a resend after a bad full reply") << false << int(Verify) << DamagedFullReply() << 1;
  QTest::newRow("a resend after a bad short reply") << false << int(Program) << DamagedShortReply << 1;
  QTest::newRow("execute's frame") << false << int(Execute) << Bytes{} << 0;
  QTest::newRow("a waiting command's frame") << true << int(Verify) << FullReply(StatusOk) << 2;
}

void TestEngine::lostPortFoundByAWrite() {
  QFETCH(bool, programFirst);
  QFETCH(int, handler);
  QFETCH(Bytes, reply);
  QFETCH(int, failures);
  auto rig = MakeRig();
  if (programFirst) rig->engine.Program();
  if (!reply.empty()) rig->Issue(handler);
  const auto frames = rig->port.written.size();
  // Set after the setup frames so that it strikes the write under test. PortLost runs while the
  // engine is still inside its own send, and WriteBuf then returns true, so the engine cannot
  // learn of the loss from the result and has to notice that its state changed.
  rig->port.duringNextWrite = [&] { rig->engine.PortLost(LostDevice); };
  if (reply.empty())
    rig->Issue(handler);
  else
    rig->Deliver(reply);

  QVERIFY(!rig->port.duringNextWrite);  // the write was tried
  QCOMPARE(rig->port.written.size(), frames);
  QCOMPARE(QString::fromStdString(rig->view.Message()), LostMessage);
  QCOMPARE(rig->engine.OperationMode(), 0);
  QVERIFY(!rig->engine.ReplyDue());
  QVERIFY(!rig->timer.enabled);
  // The fake answers -1 for a bar that was never set, so this also shows that an erase or execute
  // set it to 0.
  QCOMPARE(rig->view.Progress(), 0);
  QVERIFY(rig->view.errors.empty());
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>(std::size_t(failures), OperationOutcome::Failure));

  rig->engine.BlankCheck();
  QCOMPARE(rig->port.written.size(), frames + 1);
  QCOMPARE(rig->LastFrame()[2], std::uint8_t(CmdBlankCheck));
  QVERIFY(rig->timer.enabled);
}

// All failures share one count. A bad full reply ends the run when it brings the count to 20, the
// other two kinds when they bring it to 100. So after 15 bad full replies, 85 more of another kind
// are needed.
void TestEngine::failureLimits_data() {
  QTest::addColumn<int>("leadingBadFull");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("endsAt");
  QTest::newRow("status 3 alone") << 0 << int(Status3) << 100;
  QTest::newRow("bad full reply alone") << 0 << int(BadFull) << 20;
  QTest::newRow("bad short reply alone") << 0 << int(BadShort) << 100;
  QTest::newRow("15 bad full replies, then status 3") << 15 << int(Status3) << 85;
  QTest::newRow("15 bad full replies, then bad short") << 15 << int(BadShort) << 85;
}

// Every failure short of the limit resends the identical frame; the limit
// ends the run without sending.
void TestEngine::failureLimits() {
  QFETCH(int, leadingBadFull);
  QFETCH(int, kind);
  QFETCH(int, endsAt);
  auto rig = MakeRig();
  rig->engine.Program();
  rig->Deliver(ShortReply);
  // A copy, since each resend appends to the log. The short reply before it makes this the second
  // frame, so a resend that fell back to the first block would be noticed.
  const Bytes frame = rig->LastFrame();
  for (int i = 0; i < leadingBadFull; ++i) rig->Deliver(DamagedFullReply());
  for (int i = 1; i < endsAt; ++i) {
    rig->Deliver(FailureReply(kind));
    QCOMPARE(rig->LastFrame(), frame);
    QVERIFY(rig->timer.enabled);
    // The receiver is ready for a new status byte after each failure, so the next reply is read
    // from its start.
    QCOMPARE(rig->engine.ReplyStatus(), 0);
  }
  QCOMPARE(rig->engine.ErrorCount(), std::uint32_t(leadingBadFull + endsAt - 1));
  // A bad reply empties the queue; status 3 is a proper reply and does not.
  const int emptiedPerFailure = kind == Status3 ? 0 : 1;
  // The leading 1 is the emptying done when Program started. With 15 bad full replies and then
  // status 3 the total stays at 16.
  QCOMPARE(rig->port.emptied, 1 + leadingBadFull + (endsAt - 1) * emptiedPerFailure);
  QCOMPARE(rig->engine.OperationMode(), 1);
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Programming));
  QVERIFY(rig->outcomes.empty());

  rig->Deliver(FailureReply(kind));
  // Two frames sent in the ordinary way plus one resend for each failure before the last. The
  // reply that reaches the limit adds none.
  QCOMPARE(rig->port.written.size(), size_t(2 + leadingBadFull + endsAt - 1));
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::TooManyErrors));
  QCOMPARE(rig->engine.ErrorCount(), 0u);
  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(rig->view.Progress(), 0);
  QVERIFY(!rig->timer.enabled);
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Failure});
}

void TestEngine::intervalGrowsAndComesBack_data() {
  QTest::addColumn<Bytes>("goodReply");
  QTest::newRow("status 1") << FullReply(StatusOk);
  QTest::newRow("short reply") << ShortReply;
}

// A bad full reply restarts the running countdown 8 s longer each time; a bad
// short reply restarts it with the interval it has.
void TestEngine::intervalGrowsAndComesBack() {
  QFETCH(Bytes, goodReply);
  auto rig = MakeRig();
  rig->engine.Program();
  const int started = rig->timer.countdowns;
  for (int i = 0; i < 3; ++i) rig->Deliver(DamagedFullReply());
  QCOMPARE(rig->timer.intervals, (std::vector<unsigned>{16000, 24000, 32000}));
  // Each change of interval restarts the running countdown by itself; one further restart a time
  // would give 6 here and not 3.
  QCOMPARE(rig->timer.countdowns, started + 3);
  rig->Deliver(DamagedShortReply);
  QCOMPARE(rig->timer.interval, 32000u);
  // The interval is unchanged, so the fake counts a restart only if the timer was switched off and
  // on again.
  QCOMPARE(rig->timer.countdowns, started + 4);
  rig->Deliver(goodReply);  // stopped before the interval goes back: no restart
  QCOMPARE(rig->timer.interval, 8000u);
  QVERIFY(rig->timer.enabled);
  QCOMPARE(rig->timer.countdowns, started + 5);
  QCOMPARE(rig->engine.ErrorCount(), 0u);
}

// A late reply must still be taken in: the receiver state is kept.
void TestEngine::timeOut() {
  auto rig = MakeRig();
  rig->engine.Program();
  // A status byte and one body byte: the reply has begun but is far from whole when the time-out
  // comes.
  rig->Deliver(Bytes{StatusOk, 0x00});
  rig->engine.ReplyTimedOut();
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::NoResponse));
  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(rig->view.Progress(), 0);
  QVERIFY(!rig->timer.enabled);
  // Clearing the status here would make the engine take the next body byte of the late reply for a
  // new status.
  QCOMPARE(rig->engine.ReplyStatus(), StatusOk);
  QCOMPARE(rig->engine.StatusTaken(), 1u);
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Failure});
}

void TestEngine::lateRepliesAfterTimeOut_data() {
  QTest::addColumn<Bytes>("reply");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("boxes");
  QTest::addColumn<int>("resent");
  QTest::addColumn<bool>("armed");
  const QString none(text::NoResponse);
  QTest::newRow("2 shows its message") << FullReply(2) << "Adress: 00000 poza przestrzenią adresową układu." << 0 << 0 << false;
  QTest::newRow("6 shows the counters") << FullReply(6) << none << 5 << 0 << false;
  QTest::newRow("7 shows its message") << FullReply(7, 0x400) << "Błąd programowania w adresie: 00400" << 0 << 0 << false;
  QTest::newRow("12 shows its message") << FullReply(12) << "Błąd sprawdzenia." << 0 << 0 << false;
  // A late status 3 switches the timer on after resending, while a late bad checksum only sets a
  // longer interval, which does not start a stopped timer. Neither brings the operation back: the
  // mode stays 0 and no second outcome is reported.
  QTest::newRow("3 resends and arms") << FullReply(3) << none << 0 << 1 << true;
  QTest::newRow("bad CRC resends") << DamagedFullReply() << none << 0 << 1 << false;
  QTest::newRow("1 only stops the timer") << FullReply(1) << none << 0 << 0 << false;
  QTest::newRow("short reply only stops the timer") << ShortReply << none << 0 << 0 << false;
}

void TestEngine::lateRepliesAfterTimeOut() {
  QFETCH(Bytes, reply);
  QFETCH(QString, message);
  QFETCH(int, boxes);
  QFETCH(int, resent);
  QFETCH(bool, armed);
  auto rig = MakeRig();
  rig->engine.Program();
  rig->engine.ReplyTimedOut();
  rig->Deliver(reply);
  QCOMPARE(QString::fromStdString(rig->view.Message()), message);
  QCOMPARE(int(rig->view.boxes.size()), boxes);
  QCOMPARE(int(rig->port.written.size()), 1 + resent);
  // With a resend this shows the same frame went out again; without one, first and last are the
  // same entry.
  QCOMPARE(rig->port.written.back(), rig->port.written.front());
  QCOMPARE(rig->timer.enabled, armed);
  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(rig->outcomes.size(), size_t(1));  // the time-out only
}

void TestEngine::abortWhileIdle_data() {
  QTest::addColumn<std::vector<int>>("commands");
  QTest::newRow("after construction") << std::vector<int>{};
  QTest::newRow("after execute") << std::vector<int>{Erase, TimeOut, Execute};
}

void TestEngine::abortWhileIdle() {
  QFETCH(std::vector<int>, commands);
  auto rig = MakeRig();
  for (int c : commands) rig->Issue(c);
  rig->outcomes.clear();  // a time-out among the steps
  // Everything an abort could touch is recorded first, so that the test can demand that nothing at
  // all changed.
  const auto messages = rig->view.messages;
  const auto progress = rig->view.progress;
  const int countdowns = rig->timer.countdowns;
  const bool enabled = rig->timer.enabled;
  rig->engine.Abort();
  QCOMPARE(rig->view.messages, messages);
  QCOMPARE(rig->view.progress, progress);
  QCOMPARE(rig->timer.countdowns, countdowns);
  QCOMPARE(rig->timer.enabled, enabled);
  QCOMPARE(rig->engine.AbortRequested(), false);
  QVERIFY(rig->outcomes.empty());
}

// The outstanding reply is left unread; the next command empties the queue.
void TestEngine::abortMidRunLeavesReplyWaiting() {
  auto rig = MakeRig();
  rig->engine.Program();
  rig->Deliver(ShortReply);
  rig->Deliver(FullReply(StatusOk));
  const Bytes reply = FullReply(StatusOk);
  // The status byte is taken at once, and the 49 body bytes stay queued because the engine waits
  // for the whole body.
  rig->Deliver(Bytes(reply.begin(), reply.begin() + 50));
  rig->engine.Abort();
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Aborted));
  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(rig->view.Progress(), 0);
  QCOMPARE(rig->engine.ReplyStatus(), 0);
  QVERIFY(rig->engine.AbortRequested());
  QVERIFY(!rig->timer.enabled);
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Failure});

  rig->Deliver(Bytes(reply.begin() + 50, reply.end()));
  // 49 unread bytes plus the 84 delivered now make 133. Only the status byte taken before the
  // abort is gone, and the good reply brings no fourth frame.
  QCOMPARE(rig->port.received.size(), size_t(133));
  QCOMPARE(rig->port.written.size(), size_t(3));
  // The reply has fully arrived, so the line counts as quiet and verify sends immediately,
  // dropping the 133 leftover bytes first. Left in the queue, they would be read as the answer to
  // the new frame.
  rig->engine.Verify();
  QVERIFY(rig->port.received.empty());
  QCOMPARE(rig->port.written.size(), size_t(4));
  QCOMPARE(rig->engine.AbortRequested(), false);
}

void TestEngine::abortTakesAtMostOneStatusByte_data() {
  QTest::addColumn<Bytes>("reply");
  QTest::newRow("full reply") << FullReply(StatusOk);
  QTest::newRow("short reply") << ShortReply;
}

void TestEngine::abortTakesAtMostOneStatusByte() {
  QFETCH(Bytes, reply);
  auto rig = MakeRig();
  rig->engine.Program();
  rig->engine.Abort();
  rig->Deliver(reply);
  rig->engine.BytesArrived();
  QCOMPARE(rig->engine.ReplyStatus(), reply[0]);
  // This counts arrival events since the status byte was taken, not bytes: one from Deliver and
  // one from the bare BytesArrived.
  QCOMPARE(rig->engine.StatusTaken(), 2u);
  QCOMPARE(rig->port.received.size(), reply.size() - 1);
  QCOMPARE(rig->port.written.size(), size_t(1));
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Aborted));
}

void TestEngine::replyInPieces_data() {
  QTest::addColumn<Bytes>("reply");
  // The pieces of each row add up to the reply's length, as in 60 + 70 + 4 = 134.
  QTest::addColumn<std::vector<int>>("pieces");  // bytes arriving per event
  QTest::newRow("whole full reply in one event") << FullReply(StatusOk) << std::vector<int>{134};
  QTest::newRow("full reply: status alone, then the body") << FullReply(StatusOk) << std::vector<int>{1, 133};
  QTest::newRow("full reply in three pieces") << FullReply(StatusOk) << std::vector<int>{1, 132, 1};
  QTest::newRow("full reply: status with part of the body") << FullReply(StatusOk) << std::vector<int>{60, 70, 4};
  QTest::newRow("whole short reply in one event") << ShortReply << std::vector<int>{3};
  QTest::newRow("short reply byte by byte") << ShortReply << std::vector<int>{1, 1, 1};
}

// Only the last piece completes the reply and moves the run on.
void TestEngine::replyInPieces() {
  QFETCH(Bytes, reply);
  QFETCH(std::vector<int>, pieces);
  auto rig = MakeRig();
  rig->engine.Program();
  auto from = reply.begin();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Checked before each piece goes in, so it fails as soon as an unfinished reply sends the next
    // block.
    QCOMPARE(rig->port.written.size(), size_t(1));
    rig->Deliver(Bytes(from, from + pieces[i]));
    from += pieces[i];
    if (i + 1 < pieces.size()) {
      QCOMPARE(rig->engine.ReplyStatus(), reply[0]);
      QCOMPARE(rig->engine.StatusTaken(), std::uint32_t(i + 1));
    }
  }
  QCOMPARE(rig->port.written.size(), size_t(2));
  // Back to 0 once the reply is whole, which readies the engine for the next status byte.
  QCOMPARE(rig->engine.StatusTaken(), 0u);
  QVERIFY(rig->port.received.empty());
}

void TestEngine::burstLongerThanBodyBuffer_data() {
  QTest::addColumn<Bytes>("reply");
  QTest::addColumn<int>("surplus");
  QTest::newRow("full reply and 3 bytes more") << FullReply(StatusOk) << 3;
  QTest::newRow("full reply and 300 bytes more") << FullReply(StatusOk) << 300;
  QTest::newRow("short reply and 200 bytes more") << ShortReply << 200;
}

// The body buffer holds 136 bytes: nothing more is read into it at once, and
// what does not fit is dropped so the queue is left empty.
void TestEngine::burstLongerThanBodyBuffer() {
  QFETCH(Bytes, reply);
  QFETCH(int, surplus);
  auto rig = MakeRig();
  rig->engine.Program();
  Bytes burst = reply;
  burst.insert(burst.end(), std::size_t(surplus), 0x5A);
  rig->Deliver(burst);
  QVERIFY(rig->port.largestRead <= ReplyBodyBufferSize);
  QVERIFY(rig->port.received.empty());
  // One reply moves the run on by one block. The surplus is not taken for another reply, even when
  // it is longer than one.
  QCOMPARE(rig->port.written.size(), size_t(2));
  QCOMPARE(rig->engine.OperationMode(), 1);
}

// The timer column decides the outcome. After a bad reply the countdown is still running when the
// resend is refused, so a time-out can still end the run and nothing is reported. In the other
// rows the timer is off, nothing more would happen, and Stalled is reported. The bad full row
// keeps 8000 ms because the interval grows only after a successful send.
void TestEngine::refusedSend_data() {
  QTest::addColumn<Bytes>("reply");  // empty: the command's own frame is refused
  QTest::addColumn<std::uint32_t>("errorCount");
  QTest::addColumn<std::uint32_t>("transferAddress");
  QTest::addColumn<unsigned>("interval");
  QTest::addColumn<bool>("timerOn");
  QTest::newRow("command start") << Bytes{} << 0u << 128u << 8000u << false;
  QTest::newRow("next block") << ShortReply << 0u << 256u << 8000u << false;
  QTest::newRow("resend after status 3") << FullReply(StatusResend) << 1u << 128u << 8000u << false;
  QTest::newRow("resend after bad full reply") << DamagedFullReply() << 1u << 128u << 8000u << true;
  QTest::newRow("resend after bad short reply") << DamagedShortReply << 1u << 128u << 8000u << true;
}

// The error box shows, and the handler stops at the failed send: what it
// changed before stays, nothing after it happens.
void TestEngine::refusedSend() {
  QFETCH(Bytes, reply);
  QFETCH(std::uint32_t, errorCount);
  QFETCH(std::uint32_t, transferAddress);
  QFETCH(unsigned, interval);
  QFETCH(bool, timerOn);
  auto rig = MakeRig();
  if (reply.empty()) {
    rig->port.refuseWrites = true;
    rig->engine.Program();
  } else {
    rig->engine.Program();
    rig->port.refuseWrites = true;
    rig->Deliver(reply);
  }
  QCOMPARE(rig->view.errors, std::vector<std::string>{text::OutputBufferFull});
  QCOMPARE(rig->engine.OperationMode(), 1);
  QCOMPARE(rig->engine.ErrorCount(), errorCount);
  QCOMPARE(rig->engine.TransferAddress(), transferAddress);
  QCOMPARE(rig->timer.interval, interval);
  QCOMPARE(rig->timer.enabled, timerOn);
  // The frame was built before the write was refused. For the next block the transfer address is
  // 256 and the field in the buffer 0x80.
  QCOMPARE(FieldOf(Bytes(rig->engine.TxFrame().begin(), rig->engine.TxFrame().end())),
           transferAddress - 128);
  const std::vector<OperationOutcome> stalled{OperationOutcome::Stalled};
  QCOMPARE(rig->outcomes, timerOn ? std::vector<OperationOutcome>{} : stalled);
}

void TestEngine::executeSendsLastDataField() {
  auto rig = MakeRig();
  rig->engine.Verify();
  // Ends the wait for verify's reply so that execute sends at once. The data field still holds
  // block 0 of the image.
  rig->engine.ReplyTimedOut();
  rig->engine.Execute();
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CmdExecute, 0, rig->image.Buffer.data())));
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Ready));
  QCOMPARE(rig->view.Progress(), 0);
  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(rig->engine.TransferAddress(), 0u);

  // A new engine has loaded no block, so execute sends zeros, and it starts neither a countdown
  // nor an operation to report.
  auto fresh = MakeRig();
  fresh->engine.Execute();
  QCOMPARE(fresh->timer.countdowns, 0);
  QVERIFY(!fresh->timer.enabled);
  const Bytes zeros(128, 0);
  QCOMPARE(Hex(fresh->LastFrame()), Hex(ExpectedFrame(CmdExecute, 0, zeros.data())));
  QVERIFY(fresh->outcomes.empty());
}

// A run sends the image as it was when it began: a change during the run,
// even to the chip's size, is for the next run.
void TestEngine::imageChangesWaitForTheNextRun() {
  auto rig = MakeRig();
  const auto before = rig->image.Buffer;
  const std::uint32_t lastAddress = rig->image.LastAddress;
  rig->engine.Program();
  rig->Deliver(ShortReply);
  // The exclusive or makes sure the byte differs from the saved one. Block 2 starts at 0x100 and
  // has not been sent yet, so an engine reading the live image would send the new value.
  rig->image.Buffer[0x100] = std::uint8_t(before[0x100] ^ 0x22);  // the next block
  rig->image.SelectDevice(rig->image.DeviceIndex == 1 ? 6 : 1);  // another chip's size
  rig->Deliver(ShortReply);
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CmdProgram, 0x100, &before[0x100])));
  // The run ends where the chip it began with ends.
  while (rig->engine.OperationMode() != 0 && rig->engine.TransferAddress() <= lastAddress + 1)
    rig->Deliver(ShortReply);
  // The run began on the first chip, so it stops one past that chip's last address although
  // another size is now selected.
  QCOMPARE(rig->engine.TransferAddress(), lastAddress + 1);
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Programmed));

  rig->engine.Verify();
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CmdVerify, 0, rig->image.Buffer.data())));
  rig->Deliver(ShortReply);
  rig->Deliver(ShortReply);
  // The new run has taken a fresh snapshot, so the third block now carries the changed byte.
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CmdVerify, 0x100, &rig->image.Buffer[0x100])));
}

void TestEngine::listenerMayStartNextCommand() {
  auto rig = MakeRig();
  // Takes the place of the Rig's own listener, so it has to record outcomes itself. It gives the
  // next command from inside the ending of the last one, so the engine must have finished its own
  // clean-up before it calls out; work left until afterwards would undo the new run's mode, timer
  // or message.
  rig->engine.SetOperationEndedListener([&](OperationOutcome o) {
    rig->outcomes.push_back(o);
    if (o == OperationOutcome::Success) rig->engine.Verify();
  });
  rig->engine.Erase();
  rig->Deliver(FullReply(StatusOk));
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Success});
  QCOMPARE(rig->engine.OperationMode(), 4);
  QVERIFY(rig->timer.enabled);
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CmdVerify, 0, rig->image.Buffer.data())));
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Verifying));
}

namespace {

// Indexed by Handler, so the list must keep that order, Program to Execute. TimeOut and the -1
// that some rows use for an abort lie outside it.
const char* StartMessage(int handler) {
  const char* messages[] = {text::Programming, text::Verifying, text::Erasing, text::BlankChecking, text::Ready};
  return messages[handler];
}

// Same order and same limits as the list above.
std::uint8_t CodeOf(int handler) {
  const std::uint8_t codes[] = {CmdProgram, CmdVerify, CmdErase, CmdBlankCheck, CmdExecute};
  return codes[handler];
}

}  // namespace

// A second command while the first one's reply is on its way: the first ends
// as abort ends it, the second shows its start message and sends nothing
// until the reply is all in; then its frame is the one it would send on a
// quiet line, and the next reply is its own.
void TestEngine::commandWaitsForTheReplyOnItsWay_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<bool>("abortFirst");  // Przerwij before the second command
  QTest::addColumn<int>("second");
  QTest::addColumn<Bytes>("reply");      // to the first command's frame
  // 0 means the reply has not begun, 1 that only its status is in, and 133 of 134 that a single
  // byte is missing. In each case the command must wait for exactly the rest.
  QTest::addColumn<int>("inBefore");     // bytes of it in before the second command
  const Bytes ok = FullReply(StatusOk);
  QTest::newRow("Programuj twice, no byte in yet") << int(Program) << false << int(Program) << ok << 0;
  QTest::newRow("Programuj twice, short reply, status in") << int(Program) << false << int(Program) << ShortReply << 1;
  QTest::newRow("Porównaj twice, status in") << int(Verify) << false << int(Verify) << ok << 1;
  QTest::newRow("Skasuj during Programuj, half in") << int(Program) << false << int(Erase) << ok << 67;
  QTest::newRow("Porównaj during Programuj, all but one byte") << int(Program) << false << int(Verify) << ok << 133;
  QTest::newRow("Programuj after Przerwij, no byte in yet") << int(Program) << true << int(Program) << ok << 0;
  QTest::newRow("Programuj after Przerwij, status in") << int(Program) << true << int(Program) << ok << 1;
  QTest::newRow("Sprawdź during Skasuj, half in") << int(Erase) << false << int(BlankCheck) << FullReply(StatusOk) << 60;
  QTest::newRow("WYKONAJ ! during Porównaj, short reply") << int(Verify) << false << int(Execute) << ShortReply << 2;
}

void TestEngine::commandWaitsForTheReplyOnItsWay() {
  QFETCH(int, first);
  QFETCH(bool, abortFirst);
  QFETCH(int, second);
  QFETCH(Bytes, reply);
  QFETCH(int, inBefore);
  auto rig = MakeRig();
  rig->Issue(first);
  if (abortFirst) rig->engine.Abort();
  if (inBefore > 0) rig->Deliver(Bytes(reply.begin(), reply.begin() + inBefore));
  const Bytes firstFrame = rig->LastFrame();

  rig->Issue(second);
  QCOMPARE(rig->port.written.size(), size_t(1));
  QVERIFY(rig->engine.CommandWaiting());
  QCOMPARE(rig->engine.OperationMode(), 0);
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(StartMessage(second)));
  // One failure whichever way the first ended: reported by the abort where there was one,
  // otherwise by the second command as it cut the run short.
  QCOMPARE(rig->outcomes, std::vector<OperationOutcome>{OperationOutcome::Failure});
  QVERIFY(rig->timer.enabled);

  rig->Deliver(Bytes(reply.begin() + inBefore, reply.end()));
  QCOMPARE(rig->port.written.size(), size_t(2));
  QVERIFY(!rig->engine.CommandWaiting());
  QVERIFY(rig->port.received.empty());
  const bool fromImage = second == Program || second == Verify;
  // Commands that load nothing from the image repeat the data field of the first command's frame,
  // which starts at offset 6.
  const std::uint8_t* data = fromImage ? rig->image.Buffer.data() : &firstFrame[6];
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CodeOf(second), 0, data)));
  QCOMPARE(rig->timer.enabled, second != Execute);
  QCOMPARE(rig->outcomes.size(), size_t(1));
  // Erase, blank check and execute have no second block to send. For program and verify the short
  // reply below shows that the engine counts the new reply from its first byte, with nothing left
  // over from the old one.
  if (!fromImage) return;
  rig->Deliver(ShortReply);
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CodeOf(second), 0x80, &rig->image.Buffer[0x80])));
  QCOMPARE(rig->engine.ErrorCount(), 0u);
}

// A reply that lost a byte never comes whole: the waiting command goes out
// when the time-out runs out, with no word of a silent chip.
void TestEngine::waitEndsAtTheTimeOut() {
  auto rig = MakeRig();
  rig->engine.Program();
  // 100 of the 134 bytes of a full reply, so the line stays busy and verify has to wait.
  rig->Deliver(Bytes(100, StatusOk));
  rig->engine.Verify();
  QCOMPARE(rig->port.written.size(), size_t(1));
  rig->engine.ReplyTimedOut();
  QCOMPARE(rig->port.written.size(), size_t(2));
  QCOMPARE(Hex(rig->LastFrame()), Hex(ExpectedFrame(CmdVerify, 0, rig->image.Buffer.data())));
  QVERIFY(rig->port.received.empty());
  QCOMPARE(std::count(rig->view.messages.begin(), rig->view.messages.end(), std::string(text::NoResponse)), 0);
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Verifying));
  QCOMPARE(rig->engine.OperationMode(), ModeVerifying);
  QVERIFY(rig->timer.enabled);
}

// Przerwij drops a waiting command; another command takes its place. Either
// way the reply is still awaited, and nothing but the last command sends.
void TestEngine::whileACommandWaits_data() {
  QTest::addColumn<int>("next");  // -1: Przerwij
  QTest::newRow("Przerwij") << -1;
  QTest::newRow("Skasuj") << int(Erase);
}

void TestEngine::whileACommandWaits() {
  QFETCH(int, next);
  auto rig = MakeRig();
  rig->engine.Program();
  rig->engine.Verify();
  if (next < 0)
    rig->engine.Abort();
  else
    rig->Issue(next);
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(next < 0 ? text::Aborted : StartMessage(next)));
  QCOMPARE(rig->engine.CommandWaiting(), next >= 0);
  QCOMPARE(rig->timer.enabled, next >= 0);
  // Neither dropping nor replacing the waiting command reports anything, since it had sent no
  // frame.
  QCOMPARE(rig->outcomes.size(), size_t(1));  // the program run's end
  rig->Deliver(FullReply(StatusOk));
  QCOMPARE(rig->port.written.size(), size_t(next < 0 ? 1 : 2));
  if (next >= 0) QCOMPARE(rig->LastFrame()[2], CodeOf(next));
  // The reply is in: the line is quiet, and a command goes at once.
  rig->engine.BlankCheck();
  // Checked for the abort only. In the other row the erase has just been sent and its reply is
  // due, so the blank check waits.
  if (next < 0) QCOMPARE(rig->LastFrame()[2], std::uint8_t(CmdBlankCheck));
}

// "Tylko bloki z danymi": the run ends after the last block of its snapshot
// that holds data, and the bar counts to there. A set last address below it
// still wins; a change to the image once the run began does not count.
void TestEngine::runToImageData_data() {
  // The frame count is the block of the last data byte plus one, and at least 1: data up to 0x1234
  // ends in block 36 and takes 37 frames. With a last address of 0xFF the smaller limit wins and
  // two frames go out.
  QTest::addColumn<int>("dataEnd");  // last byte other than FF; -1: none
  QTest::addColumn<std::optional<std::uint32_t>>("lastAddress");
  QTest::addColumn<std::uint32_t>("frames");
  QTest::newRow("2 KiB of 64 KiB") << 0x7FF << std::optional<std::uint32_t>() << 16u;
  QTest::newRow("data ends inside a block") << 0x1234 << std::optional<std::uint32_t>() << 37u;
  QTest::newRow("no data: the first block") << -1 << std::optional<std::uint32_t>() << 1u;
  QTest::newRow("a last address below the data") << 0x7FF << std::optional<std::uint32_t>(0xFF) << 2u;
}

void TestEngine::runToImageData() {
  QFETCH(int, dataEnd);
  QFETCH(std::optional<std::uint32_t>, lastAddress);
  QFETCH(std::uint32_t, frames);
  auto rig = MakeRig(1);
  // Overwrites everything after the last data byte with FF. For -1 that is the whole buffer.
  std::fill(rig->image.Buffer.begin() + (dataEnd + 1), rig->image.Buffer.end(), 0xFF);
  rig->engine.SetRunToImageData(true);
  rig->engine.SetRunAddressCap(lastAddress);
  rig->engine.Program();
  // Lies in block 480. If the run looked at the live image it would go on to 481 frames.
  rig->image.Buffer[0xF000] = 0x00;  // after the start: for the next run
  while (rig->engine.OperationMode() != 0 && rig->port.written.size() <= frames) rig->Deliver(ShortReply);
  QCOMPARE(rig->port.written.size(), std::size_t(frames));
  QCOMPARE(QString::fromStdString(rig->view.Message()), QString(text::Programmed));
  QCOMPARE(rig->view.progress[rig->view.progress.size() - 2], 1000);
}

// Runs the tests without an application object, as the fakes need no event loop. The class is
// declared in this source file, so its generated moc code has to be included below.
QTEST_APPLESS_MAIN(TestEngine)
#include "tst_engine.moc"
