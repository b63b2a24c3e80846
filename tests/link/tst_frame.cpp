// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Command frames and reply checks, byte for byte.
#include <QTest>

#include "image/crc16.h"
#include "link/frame.h"

using namespace yelk;

class TestFrame : public QObject {
  Q_OBJECT
 private slots:
  void commandFrames_data();
  void commandFrames();
  void fullReplyCrc();
  void damagedStatusFailsFullReply();
  void shortReply_data();
  void shortReply();
  void addressAbove64KiB();
  void counters();
  void crcSeed();
  void chipReplies_data();
  void chipReplies();
  void shortOkReply();
};

void TestFrame::commandFrames_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<int>("dataByte");
  QTest::addColumn<QByteArray>("crc");
  QTest::newRow("first erase after start-up") << int(CmdErase) << 0x00 << QByteArray("\x77\x95");
  QTest::newRow("first program of erased image") << int(CmdProgram) << 0xFF << QByteArray("\xE5\x41");
  QTest::newRow("first verify of erased image") << int(CmdVerify) << 0xFF << QByteArray("\x03\xDF");
}

void TestFrame::commandFrames() {
  QFETCH(int, command);
  QFETCH(int, dataByte);
  QFETCH(QByteArray, crc);
  TxFrameBytes frame{};
  std::array<std::uint8_t, BlockSize> block;
  block.fill(static_cast<std::uint8_t>(dataByte));
  SetFrameHeader(frame, static_cast<std::uint8_t>(command), 0);
  SetFrameData(frame, block);
  SealFrame(frame);
  // The expected layout is two lead bytes, the command, a three-byte address (0 here), 128 data
  // bytes and the CRC: 2 + 1 + 3 + 128 + 2 = 136.
  QByteArray expected = QByteArray("\x55\x87", 2) + char(command) + QByteArray(3, '\0') +
                        QByteArray(128, char(dataByte)) + crc;
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size())).toHex(' '),
           expected.toHex(' '));
  QVERIFY(FrameCrcPasses(frame));
  frame[70] ^= 1;
  QVERIFY(!FrameCrcPasses(frame));
}

// An all-zero reply with its CRC at 131 and 132, right after 3 address and 128 data bytes.
static std::array<std::uint8_t, ReplyBodyBufferSize> OkBody() {
  std::array<std::uint8_t, ReplyBodyBufferSize> body{};
  body[131] = 0xAD;
  body[132] = 0x95;
  return body;
}

void TestFrame::fullReplyCrc() {
  auto body = OkBody();
  QVERIFY(FullReplyPasses(StatusOk, body));
  body[50] = 1;
  QVERIFY(!FullReplyPasses(StatusOk, body));
  // 132 bytes end between the two CRC bytes, so the body has to be rejected as incomplete.
  QVERIFY(!FullReplyPasses(StatusOk, std::span<const std::uint8_t>(OkBody()).first(132)));
}

void TestFrame::damagedStatusFailsFullReply() {
  QVERIFY(!FullReplyPasses(StatusResend, OkBody()));
  QVERIFY(!FullReplyPasses(StatusOk | 0x80, OkBody()));
}

void TestFrame::shortReply_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("passes");
  // The explicit length is needed because a C string would end at the zero byte.
  QTest::newRow("00 0B") << QByteArray("\x00\x0B", 2) << true;
  QTest::newRow("0B 00") << QByteArray("\x0B\x00", 2) << false;
  QTest::newRow("00 00") << QByteArray("\x00\x00", 2) << false;
  QTest::newRow("too short") << QByteArray("\x00", 1) << false;
}

void TestFrame::shortReply() {
  QFETCH(QByteArray, body);
  QFETCH(bool, passes);
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.constData()),
                                      static_cast<std::size_t>(body.size()));
  QCOMPARE(ShortReplyPasses(bytes), passes);
}

void TestFrame::addressAbove64KiB() {
  TxFrameBytes frame{};
  SetFrameHeader(frame, CmdProgram, 0x10000);
  QCOMPARE(int(frame[3]), 0x01);
  QCOMPARE(int(frame[4]), 0x00);
  QCOMPARE(FrameAddress(frame), 0x10000u);
  // The start of the last 128-byte block of 128 KiB; it sets bits in all three address bytes (01
  // FF 80).
  SetFrameAddress(frame, 0x1FF80);
  QCOMPARE(FrameAddress(frame), 0x1FF80u);
}

void TestFrame::counters() {
  std::array<std::uint8_t, ReplyBodyBufferSize> body{};
  const std::uint8_t values[] = {0x12, 0x34, 0x00, 0x01, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x7F};
  // Five counters start at offset 4, clear of the address in bytes 0 to 2. The last pair, 00 7F,
  // would read as 0x7F00 if the byte order were swapped.
  std::copy(std::begin(values), std::end(values), body.begin() + 4);
  auto counters = CounterValues(body);
  QCOMPARE(counters[0], std::uint16_t(0x1234));
  QCOMPARE(counters[2], std::uint16_t(0xFFFF));
  QCOMPARE(counters[4], std::uint16_t(0x007F));
  body[0] = 0x01; body[1] = 0x23; body[2] = 0x45;
  QCOMPARE(ReplyAddressOf(body), 0x12345u);
}

// The status byte goes through the CRC first only when the seed says so; an
// empty range leaves the status alone.
void TestFrame::crcSeed() {
  const std::uint8_t bytes[] = {0x12, 0x34, 0x56};
  QCOMPARE(FrameCrc(bytes, 0, CrcSeed::None, 3, StatusOk), Crc16(bytes));
  const std::uint8_t seeded[] = {StatusOk, 0x12, 0x34, 0x56};
  QCOMPARE(FrameCrc(bytes, 0, CrcSeed::ReplyStatus, 3, StatusOk), Crc16(seeded));
  QCOMPARE(FrameCrc(bytes, 0, CrcSeed::ReplyStatus, 0, StatusShortOk), std::uint16_t(0x000B));
  QCOMPARE(FrameCrc(bytes, 0, CrcSeed::None, 0, StatusShortOk), std::uint16_t(0));
}

// The simulator's replies, built by the chip's writers, byte for byte as
// the link carries them: status, address, counters from the fifth body
// byte, and a CRC over every byte before it. The host's readers take them
// back.
void TestFrame::chipReplies_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<std::uint32_t>("address");
  QTest::addColumn<bool>("withCounters");
  QTest::newRow("status 1 at 0") << int(StatusOk) << 0u << false;
  QTest::newRow("status 7 above 64 KiB") << int(StatusProgramError) << 0x12345u << false;
  QTest::newRow("status 10, every address bit") << int(StatusNotBlank) << 0xFFFFFFu << false;
  QTest::newRow("status 6 with counters") << int(StatusCounters) << 0u << true;
}

void TestFrame::chipReplies() {
  QFETCH(int, status);
  QFETCH(std::uint32_t, address);
  QFETCH(bool, withCounters);
  const std::array<std::uint16_t, 5> counters = {0x1234, 0x0001, 0xFFFF, 0x8000, 0x007F};
  FullReplyBody body{};
  SetReplyAddress(body, address);
  if (withCounters) SetCounterValues(body, counters);
  SealFullReply(std::uint8_t(status), body);

  QByteArray expected(134, '\0');
  expected[0] = char(status);
  expected[1] = char(address >> 16);
  expected[2] = char(address >> 8);
  expected[3] = char(address);
  if (withCounters) expected.replace(5, 10, QByteArray("\x12\x34\x00\x01\xFF\xFF\x80\x00\x00\x7F", 10));
  const std::uint16_t crc = Crc16(std::span(reinterpret_cast<const std::uint8_t*>(expected.constData()), 132));
  expected[132] = char(crc >> 8);
  expected[133] = char(crc);
  const QByteArray sent = char(status) + QByteArray(reinterpret_cast<const char*>(body.data()), int(body.size()));
  QCOMPARE(sent.toHex(' '), expected.toHex(' '));

  QVERIFY(FullReplyPasses(std::uint8_t(status), body));
  QVERIFY(!FullReplyPasses(std::uint8_t(status ^ 0x40), body));
  QCOMPARE(ReplyAddressOf(body), address);
  if (withCounters) QCOMPARE(CounterValues(body), counters);
}

void TestFrame::shortOkReply() {
  const ShortReplyBytes reply = ShortOkReply();
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(reply.data()), int(reply.size())).toHex(' '),
           QByteArray("0b 00 0b"));
  QVERIFY(ShortReplyPasses(std::span<const std::uint8_t>(reply).subspan(ReplyBodyOffset)));
}

QTEST_GUILESS_MAIN(TestFrame)
#include "tst_frame.moc"
