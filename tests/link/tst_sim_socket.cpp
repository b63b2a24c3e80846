// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's socket: chips taken out and put in while the line stays,
// driven frame by frame with the time given by the test.
#include <QTest>

#include "link/frame.h"
#include "sim_socket.h"

using namespace yelk;
using namespace std::chrono_literals;
using sim::Bytes;
using sim::ChipSimulator;
using sim::SimSocket;

namespace {

inline constexpr std::uint32_t SmallChipLast = 0x7FFF;

TxFrameBytes Frame(std::uint8_t command, std::uint32_t address, std::uint8_t fill = 0) {
  TxFrameBytes frame{};
  SetFrameHeader(frame, command, address);
  const std::vector<std::uint8_t> data(BlockSize, fill);
  SetFrameData(frame, std::span<const std::uint8_t, BlockSize>(data.data(), BlockSize));
  SealFrame(frame);
  return frame;
}

// A socket on a line whose time the test moves on.
struct Line {
  SimSocket socket{SmallChipLast, false, {}, 20ms};
  SimSocket::Clock::time_point now = SimSocket::Clock::now();
  std::vector<std::pair<unsigned, unsigned>> frames;  // chip, command
  std::vector<std::string> violations;

  Line() {
    socket.SetFrameListener([this](unsigned chip, const TxFrameBytes& frame) {
      frames.emplace_back(chip, frame[FrameCommandOffset]);
    });
    socket.SetViolationListener([this](const std::string& text) { violations.push_back(text); });
  }
  std::vector<Bytes> send(std::span<const std::uint8_t> bytes, std::chrono::milliseconds after = 100ms) {
    now += after;
    return socket.Receive(bytes, now);
  }
  std::optional<unsigned> putIn(std::span<const std::uint8_t> contents = {}) {
    return socket.PutIn(now, contents);
  }
  // The status of the one reply to `frame`, -1 for no reply.
  int status(const TxFrameBytes& frame) {
    const auto replies = send(frame);
    return replies.size() == 1 ? replies[0][ReplyStatusOffset] : -1;
  }
};

}  // namespace

class TestSimSocket : public QObject {
  Q_OBJECT

 private slots:
  void emptySocketAnswersNothing();
  void eachChipHasItsOwnFlashAndNumber();
  void swapsAreRefusedWhenTheyCannotBe();
  void chipPutInMidFrameHearsTheNextOne_data();
  void chipPutInMidFrameHearsTheNextOne();
  void leavingChipsAreHandedOver();
  void totalsCoverEveryChip();
};

void TestSimSocket::emptySocketAnswersNothing() {
  Line line;
  QVERIFY(!line.socket.Occupied());
  QCOMPARE(line.status(Frame(CmdBlankCheck, 0)), -1);
  QCOMPARE(line.status(Frame(CmdErase, 0)), -1);
  QCOMPARE(line.socket.BytesWhileEmpty(), 2 * FrameSize);
  QVERIFY(line.frames.empty());
  QCOMPARE(line.putIn(), std::optional<unsigned>(1));
  QCOMPARE(line.status(Frame(CmdBlankCheck, 0)), int(StatusBlank));
  QCOMPARE(line.frames, (std::vector<std::pair<unsigned, unsigned>>{{1, CmdBlankCheck}}));
}

// Chip 1 is programmed and taken out; chip 2 comes in erased, chip 3 with
// the contents it was given.
void TestSimSocket::eachChipHasItsOwnFlashAndNumber() {
  Line line;
  line.putIn();
  QCOMPARE(line.status(Frame(CmdProgram, 0, 0x00)), int(StatusOk));
  QCOMPARE(line.status(Frame(CmdBlankCheck, 0)), int(StatusNotBlank));
  QCOMPARE(line.socket.TakeOut(), std::optional<unsigned>(1));
  QCOMPARE(line.status(Frame(CmdBlankCheck, 0)), -1);
  QCOMPARE(line.putIn(), std::optional<unsigned>(2));
  QCOMPARE(line.status(Frame(CmdBlankCheck, 0)), int(StatusBlank));
  line.socket.TakeOut();
  const std::uint8_t contents[] = {0xFF, 0xFF, 0x12};
  QCOMPARE(line.putIn(contents), std::optional<unsigned>(3));
  QCOMPARE(int(line.socket.Chip()->Flash()[2]), 0x12);
  QCOMPARE(int(line.socket.Chip()->Flash()[3]), 0xFF);
  QCOMPARE(line.status(Frame(CmdBlankCheck, 0)), int(StatusNotBlank));
  QCOMPARE(line.socket.ChipNumber(), 3u);
  QVERIFY(line.violations.empty());
}

void TestSimSocket::swapsAreRefusedWhenTheyCannotBe() {
  Line line;
  QCOMPARE(line.socket.TakeOut(), std::nullopt);
  QCOMPARE(line.putIn(), std::optional<unsigned>(1));
  QCOMPARE(line.putIn(), std::nullopt);
  QCOMPARE(line.socket.ChipsPutIn(), 1u);
  QCOMPARE(line.socket.TakeOut(), std::optional<unsigned>(1));
  QCOMPARE(line.socket.TakeOut(), std::nullopt);
}

// The tail of a frame cut by the chip's arrival is not a frame of its own:
// the chip hears the line after a pause. A chip put in on a quiet line
// hears the next byte at once, a frame in pieces too.
void TestSimSocket::chipPutInMidFrameHearsTheNextOne_data() {
  QTest::addColumn<int>("cutAt");
  QTest::newRow("after the sync bytes") << 2;
  QTest::newRow("in the data") << 70;
  QTest::newRow("before the CRC's last byte") << int(FrameSize) - 1;
}

void TestSimSocket::chipPutInMidFrameHearsTheNextOne() {
  QFETCH(int, cutAt);
  Line line;
  const TxFrameBytes frame = Frame(CmdBlankCheck, 0, SyncByte1);  // sync bytes in the data too
  const std::span<const std::uint8_t> bytes(frame);
  line.send(bytes.first(std::size_t(cutAt)));
  line.putIn();
  for (std::size_t at = std::size_t(cutAt); at < FrameSize; ++at)
    QVERIFY(line.send(bytes.subspan(at, 1), 1ms).empty());
  QCOMPARE(line.status(frame), int(StatusBlank));
  QVERIFY2(line.violations.empty(), line.violations.empty() ? "" : line.violations.front().c_str());
  QCOMPARE(line.socket.Chip()->Counters().frames, 1u);
  line.socket.TakeOut();
  line.now += 1s;
  line.putIn();
  QVERIFY(line.send(bytes.first(100), 1ms).empty());
  QCOMPARE(line.send(bytes.subspan(100), 1ms).size(), std::size_t{1});
}

void TestSimSocket::leavingChipsAreHandedOver() {
  Line line;
  std::vector<std::pair<unsigned, std::uint8_t>> left;  // chip, its first byte
  line.socket.SetLeaveListener([&left](unsigned chip, const ChipSimulator& leaving) {
    left.emplace_back(chip, leaving.Flash()[0]);
  });
  line.putIn();
  line.status(Frame(CmdProgram, 0, 0x5A));
  line.socket.TakeOut();
  line.putIn();
  line.socket.Close();
  line.socket.Close();  // once only
  QCOMPARE(left, (std::vector<std::pair<unsigned, std::uint8_t>>{{1, 0x5A}, {2, 0xFF}}));
  QVERIFY(!line.socket.Occupied());
}

void TestSimSocket::totalsCoverEveryChip() {
  Line line;
  line.putIn();
  line.status(Frame(CmdErase, 0));
  line.status(Frame(CmdBlankCheck, 0));
  line.socket.TakeOut();
  line.status(Frame(CmdErase, 0));  // nobody there
  line.putIn();
  line.status(Frame(CmdErase, 0));
  const sim::Counts totals = line.socket.Totals();
  QCOMPARE(totals.frames, 3u);
  QCOMPARE(totals.erases, 2u);
  QCOMPARE(totals.blankChecks, 1u);
  QCOMPARE(totals.replies, 3u);
  QCOMPARE(line.socket.Chip()->Counters().frames, 1u);
}

QTEST_GUILESS_MAIN(TestSimSocket)
#include "tst_sim_socket.moc"
