// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's boot loader, driven frame by frame as the host drives it.
#include <QTest>

#include <random>

#include "chip_simulator.h"
#include "link/frame.h"

using namespace yelk;
using sim::Bytes;
using sim::ChipSimulator;
using sim::Faults;

namespace {

// Plays the host against ChipSimulator: Frame builds a sealed command frame, Send hands it over,
// and Passes and AddressOf read the reply. A reply starts with its status byte, followed by a
// short or a full body, and the form chosen for the chip decides which address the host must send
// next. Program and verify depend on the frames before them, so the order of the calls matters
// within a test. The chip's counters and flash show whether a frame was carried out, not only how
// it was answered.
inline constexpr std::uint32_t SmallChipLast = 0x7FFF;

// Sealing comes last, because the frame's CRC has to match the finished header and data. Without
// data the block stays zero from the initialisation; otherwise the pointer must lead to at least
// BlockSize readable bytes.
TxFrameBytes Frame(std::uint8_t command, std::uint32_t address, const std::uint8_t* data = nullptr) {
  TxFrameBytes frame{};
  SetFrameHeader(frame, command, address);
  if (data) SetFrameData(frame, std::span<const std::uint8_t, BlockSize>(data, BlockSize));
  SealFrame(frame);
  return frame;
}

// Returns one entry for each reply, and none when the chip stays silent. Tests that expect a reply
// use at(0), which throws on an empty list where [0] would be undefined.
std::vector<Bytes> Send(ChipSimulator& chip, const TxFrameBytes& frame) {
  return chip.Receive(frame);
}

// The status byte decides which check applies, so it is split off first. A full reply's length is
// compared before its content, so one that lost a byte fails here. An empty reply must leave
// early, or size() - 1 would wrap around.
bool Passes(const Bytes& reply) {
  if (reply.empty()) return false;
  const std::span<const std::uint8_t> body(reply.data() + 1, reply.size() - 1);
  if (reply[0] == StatusShortOk) return ShortReplyPasses(body);
  return reply.size() == 1 + FullReplyBodySize && FullReplyPasses(reply[0], body);
}

// The reply must not be empty, and its address means something only after Passes has accepted it.
std::uint32_t AddressOf(const Bytes& reply) {
  return ReplyAddressOf(std::span<const std::uint8_t>(reply.data() + 1, reply.size() - 1));
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::vector<std::uint8_t> RandomImage(std::size_t size) {
  std::mt19937 random(12345);
  std::vector<std::uint8_t> image(size);
  for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
  return image;
}

// Runs program or verify over the whole chip as the host does: the first
// frame carries 0, later ones the address the last accepting reply asks for.
// Returns the status of the reply that ended the run.
std::uint8_t HostRun(ChipSimulator& chip, std::uint8_t command, const std::vector<std::uint8_t>& image) {
  // Starting from 0 begins a new run, which lets a verify follow a program on the same chip. The
  // image must hold at least LastAddress() + 1 bytes.
  std::uint32_t address = 0;
  for (std::uint32_t block = 0; block <= chip.LastAddress(); block += BlockSize) {
    const auto replies = Send(chip, Frame(command, address, image.data() + block));
    // 0 stands for a missing, extra or damaged reply. This host doesn't resend, so fault tests
    // that need a repeat send their frames themselves.
    if (replies.size() != 1 || !Passes(replies[0])) return 0;
    const std::uint8_t status = replies[0][0];
    if (status != StatusOk && status != StatusShortOk) return status;
    // The address runs ahead of the data in the full form. After block 0 a full reply leads to
    // 0x100 and a short one to 0x80, though block 0x80 travels next either way. On the 32K chip
    // the last full-form frame carries 0x8000, one past the last address.
    address = status == StatusOk ? block + 2 * BlockSize : block + BlockSize;
  }
  return StatusOk;
}

}  // namespace

// Each test slot builds its own simulator, so counters, flash and pending faults start afresh.
class TestChipSimulator : public QObject {
  Q_OBJECT

 private slots:
  void programAndVerifyRun_data();
  void programAndVerifyRun();
  void addressOfTheOtherFormIsAViolation();
  void programmingOnlyClearsBits();
  void verifyReportsFirstDifference();
  void eraseAndBlankCheck();
  void badFrameCrcAnswersStatus3();
  void damagedReplyIsResentWithoutViolation();
  void status3Burst_data();
  void status3Burst();
  void silenceAfter();
  void dropByteShortensOneReply();
  void status6ReportsCounters();
  void statusForReplacesTheAction();
  void executeAnswersNothing();
  void frameInPiecesAndNoise();
};

void TestChipSimulator::programAndVerifyRun_data() {
  QTest::addColumn<bool>("shortReplies");
  QTest::newRow("full replies") << false;
  QTest::newRow("short replies") << true;
}

void TestChipSimulator::programAndVerifyRun() {
  QFETCH(bool, shortReplies);
  ChipSimulator chip(SmallChipLast, shortReplies);
  const auto image = RandomImage(SmallChipLast + 1);
  QCOMPARE(int(HostRun(chip, CmdProgram, image)), int(StatusOk));
  // Passing both ends makes std::equal compare the lengths too, so a flash of the wrong size
  // fails.
  QVERIFY(std::equal(image.begin(), image.end(), chip.Flash().begin(), chip.Flash().end()));
  QCOMPARE(int(HostRun(chip, CmdVerify, image)), int(StatusOk));
  QCOMPARE(chip.Counters().violations, 0u);
  QCOMPARE(chip.Counters().programRuns, 1u);
  QCOMPARE(chip.Counters().verifyRuns, 1u);
  // 0x8000 bytes in blocks of 128 make 256 blocks, none skipped or programmed twice.
  QCOMPARE(chip.Counters().programmedBlocks, (SmallChipLast + 1) / 128);
}

// Full-form replies, but the host sends the short form's addresses.
void TestChipSimulator::addressOfTheOtherFormIsAViolation() {
  ChipSimulator chip(SmallChipLast, false);
  const auto image = RandomImage(SmallChipLast + 1);
  Send(chip, Frame(CmdProgram, 0x000, image.data()));
  Send(chip, Frame(CmdProgram, 0x080, image.data() + 0x80));  // should be 0x100
  QCOMPARE(chip.Counters().addressErrors, 1u);
  // The error count stays at 1, so the chip is back in step after the wrong address. The data
  // lands at 0x100 although the frame says 0x180: in the full form a later block goes 0x80 below
  // the address sent with it.
  Send(chip, Frame(CmdProgram, 0x180, image.data() + 0x100));  // block 0x100 travels with 0x180
  QCOMPARE(chip.Counters().addressErrors, 1u);
  QCOMPARE(chip.Flash()[0x100], image[0x100]);
}

// Programming can turn a 1 bit into 0 but not back, so the second write leaves the AND of both:
// 0xF0 & 0x3C = 0x30. Both frames carry address 0 and hit the same block. Byte 128 belongs to the
// next block and must stay erased.
void TestChipSimulator::programmingOnlyClearsBits() {
  ChipSimulator chip(SmallChipLast, true);
  std::vector<std::uint8_t> block(BlockSize, 0xF0);
  Send(chip, Frame(CmdProgram, 0, block.data()));
  std::fill(block.begin(), block.end(), 0x3C);
  Send(chip, Frame(CmdProgram, 0, block.data()));
  QCOMPARE(chip.Flash()[0], std::uint8_t{0x30});
  QCOMPARE(chip.Flash()[127], std::uint8_t{0x30});
  QCOMPARE(chip.Flash()[128], std::uint8_t{0xFF});
}

void TestChipSimulator::verifyReportsFirstDifference() {
  ChipSimulator chip(SmallChipLast, false);
  auto image = RandomImage(SmallChipLast + 1);
  HostRun(chip, CmdProgram, image);
  // Changes the host's copy after programming, so flash and image differ in one bit. The run ends
  // at block 0x4300, which holds this byte, and a run cut short isn't counted in verifyRuns.
  image[0x4321] ^= 0x40;
  QCOMPARE(int(HostRun(chip, CmdVerify, image)), int(StatusVerifyError));
  QCOMPARE(chip.Counters().verifyDifferences, 1u);
  QCOMPARE(chip.Counters().verifyRuns, 0u);
}

void TestChipSimulator::eraseAndBlankCheck() {
  ChipSimulator chip(SmallChipLast, false);
  auto replies = Send(chip, Frame(CmdBlankCheck, 0));
  QCOMPARE(int(replies.at(0)[0]), int(StatusBlank));
  // With two bytes programmed, the reply must name the lower address, 0x1234.
  chip.Flash()[0x1234] = 0x00;
  chip.Flash()[0x5000] = 0x00;
  replies = Send(chip, Frame(CmdBlankCheck, 0));
  QCOMPARE(int(replies.at(0)[0]), int(StatusNotBlank));
  QVERIFY(Passes(replies[0]));
  QCOMPARE(AddressOf(replies[0]), 0x1234u);
  replies = Send(chip, Frame(CmdErase, 0));
  QCOMPARE(int(replies.at(0)[0]), int(StatusOk));
  QCOMPARE(chip.Flash()[0x1234], std::uint8_t{0xFF});
  QCOMPARE(int(Send(chip, Frame(CmdBlankCheck, 0)).at(0)[0]), int(StatusBlank));
  QCOMPARE(chip.Counters().violations, 0u);
}

void TestChipSimulator::badFrameCrcAnswersStatus3() {
  ChipSimulator chip(SmallChipLast, false);
  std::vector<std::string> seen;
  chip.SetViolationListener([&seen](const std::string& text) { seen.push_back(text); });
  auto frame = Frame(CmdErase, 0);
  // Flipping one bit of the stored CRC leaves the command readable, so the erase count of 0 below
  // shows that the chip checks the CRC before it acts.
  frame[FrameCrcOffset] ^= 0x80;
  const auto replies = Send(chip, frame);
  QCOMPARE(int(replies.at(0)[0]), int(StatusResend));
  QVERIFY(Passes(replies[0]));
  QCOMPARE(chip.Counters().badFrameCrc, 1u);
  QCOMPARE(chip.Counters().erases, 0u);
  QCOMPARE(seen.size(), std::size_t{1});
}

void TestChipSimulator::damagedReplyIsResentWithoutViolation() {
  Faults faults;
  // Damages replies 2 and 4 of this test. The chip has already taken the second frame when its
  // reply is spoiled, so the identical frame must count as a repeat, not as a wrong address.
  faults.badCrcEvery = 2;
  ChipSimulator chip(SmallChipLast, false, faults);
  const auto image = RandomImage(SmallChipLast + 1);
  QVERIFY(Passes(Send(chip, Frame(CmdProgram, 0x000, image.data())).at(0)));
  const auto second = Frame(CmdProgram, 0x100, image.data() + 0x80);
  QVERIFY(!Passes(Send(chip, second).at(0)));  // the host resends it unchanged
  QVERIFY(Passes(Send(chip, second).at(0)));
  QVERIFY(!Passes(Send(chip, Frame(CmdProgram, 0x180, image.data() + 0x100)).at(0)));
  QCOMPARE(chip.Counters().violations, 0u);
}

// The burst is two resend requests. The rows differ in whether the second frame of the same run
// meets a burst of its own.
void TestChipSimulator::status3Burst_data() {
  QTest::addColumn<bool>("everyFrame");
  QTest::addColumn<int>("secondFrameResends");
  QTest::newRow("first frame of a run") << false << 0;
  QTest::newRow("every frame") << true << 2;
}

void TestChipSimulator::status3Burst() {
  QFETCH(bool, everyFrame);
  QFETCH(int, secondFrameResends);
  Faults faults;
  faults.status3Burst = 2;
  faults.status3EveryFrame = everyFrame;
  ChipSimulator chip(SmallChipLast, true, faults);
  const auto image = RandomImage(SmallChipLast + 1);
  auto answersUntilTaken = [&chip](const TxFrameBytes& frame) {
    // Counts only the refusals, not the reply that takes the frame. The limit of 10 turns a chip
    // that asks for resends without end into a failed comparison instead of a hang.
    int resends = 0;
    while (Send(chip, frame).at(0)[0] == StatusResend && resends < 10) ++resends;
    return resends;
  };
  QCOMPARE(answersUntilTaken(Frame(CmdProgram, 0, image.data())), 2);
  QCOMPARE(answersUntilTaken(Frame(CmdProgram, 0x80, image.data() + 0x80)), secondFrameResends);
  QCOMPARE(chip.Counters().violations, 0u);
  // 0xFF is the last byte of the second block, so that block was programmed after its resends.
  QCOMPARE(chip.Flash()[0xFF], image[0xFF]);
}

void TestChipSimulator::silenceAfter() {
  Faults faults;
  faults.silenceAfter = 2;
  ChipSimulator chip(SmallChipLast, false, faults);
  QCOMPARE(Send(chip, Frame(CmdErase, 0)).size(), std::size_t{1});
  QCOMPARE(Send(chip, Frame(CmdErase, 0)).size(), std::size_t{1});
  QCOMPARE(Send(chip, Frame(CmdErase, 0)).size(), std::size_t{0});
  // The third frame was not just left unanswered: the erase wasn't carried out either.
  QCOMPARE(chip.Counters().erases, 2u);
}

void TestChipSimulator::dropByteShortensOneReply() {
  Faults faults;
  // Names one reply by its number, so the third is whole again. badCrcEvery, in contrast, keeps
  // returning.
  faults.dropByteReply = 2;
  ChipSimulator chip(SmallChipLast, false, faults);
  QCOMPARE(Send(chip, Frame(CmdErase, 0)).at(0).size(), std::size_t{134});
  QCOMPARE(Send(chip, Frame(CmdErase, 0)).at(0).size(), std::size_t{133});
  QCOMPARE(Send(chip, Frame(CmdErase, 0)).at(0).size(), std::size_t{134});
}

void TestChipSimulator::status6ReportsCounters() {
  Faults faults;
  faults.status6First = true;
  ChipSimulator chip(SmallChipLast, false, faults);
  const auto reply = Send(chip, Frame(CmdErase, 0)).at(0);
  QCOMPARE(int(reply[0]), int(StatusCounters));
  QVERIFY(Passes(reply));
  const auto counters = CounterValues(std::span<const std::uint8_t>(reply.data() + 1, reply.size() - 1));
  // The reply carries the fixed ReportedCounters, which are separate from the tallies
  // chip.Counters() keeps for the tests.
  QCOMPARE(counters, sim::ReportedCounters);
  // The counters reply took the place of the erase, so the host has to send the command again, as
  // the next line does.
  QCOMPARE(chip.Counters().erases, 0u);
  QCOMPARE(int(Send(chip, Frame(CmdErase, 0)).at(0)[0]), int(StatusOk));
}

void TestChipSimulator::statusForReplacesTheAction() {
  Faults faults;
  faults.statusFor[CmdProgram] = StatusProgramError;
  ChipSimulator chip(SmallChipLast, false, faults);
  // Zeros would clear each bit of the block, so a first byte still at 0xFF proves that nothing was
  // programmed.
  const std::vector<std::uint8_t> zeros(BlockSize, 0);
  const auto reply = Send(chip, Frame(CmdProgram, 0, zeros.data())).at(0);
  QCOMPARE(int(reply[0]), int(StatusProgramError));
  QVERIFY(Passes(reply));
  QCOMPARE(chip.Flash()[0], std::uint8_t{0xFF});
  QCOMPARE(int(Send(chip, Frame(CmdErase, 0)).at(0)[0]), int(StatusOk));  // other commands as usual
}

void TestChipSimulator::executeAnswersNothing() {
  ChipSimulator chip(SmallChipLast, false);
  // Silence is the normal answer to this command, so the counter is the only sign that it arrived.
  QVERIFY(Send(chip, Frame(CmdExecute, 0)).empty());
  QCOMPARE(chip.Counters().executes, 1u);
}

void TestChipSimulator::frameInPiecesAndNoise() {
  ChipSimulator chip(SmallChipLast, false);
  const auto frame = Frame(CmdErase, 0);
  // Two stray bytes in a row count as one violation, and the frame that follows them must still be
  // recognised.
  const std::uint8_t noise[] = {0x00, 0x13};
  QVERIFY(chip.Receive(noise).empty());
  // The first 100 bytes are kept without an answer until the rest arrives. Only the completed
  // frame gives a reply.
  QVERIFY(chip.Receive(std::span(frame).first(100)).empty());
  QVERIFY(chip.HasPartialFrame());
  QCOMPARE(chip.Receive(std::span(frame).subspan(100)).size(), std::size_t{1});
  QCOMPARE(chip.Counters().violations, 1u);  // one for the stretch of noise
  chip.Receive(std::span(frame).first(10));
  // Discarding the ten bytes of an unfinished frame counts as the second violation.
  chip.DropPartialFrame(false);
  QVERIFY(!chip.HasPartialFrame());
  QCOMPARE(chip.Counters().violations, 2u);
}

QTEST_GUILESS_MAIN(TestChipSimulator)
#include "tst_chip_simulator.moc"
