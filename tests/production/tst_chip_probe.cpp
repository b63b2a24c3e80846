// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a waiting socket's ask hears, against a peer on a pty that answers
// its blank check as the test says: only silence may count towards an empty
// socket (a chip left in must never start again), and only a whole reply
// whose CRC passes is a chip.
#include <QTest>
#include <optional>

#include "link/frame.h"
#include "production/chip_probe.h"
#include "pty_peer.h"

using yelk::production::ChipProbe;
using yelk::production::ProbeAnswer;

Q_DECLARE_METATYPE(ProbeAnswer)

namespace {

QByteArray FullReply(bool damaged) {
  QByteArray reply(int(yelk::FullReplySize), '\0');
  reply[int(yelk::ReplyStatusOffset)] = char(yelk::StatusOk);
  auto* body = reinterpret_cast<std::uint8_t*>(reply.data()) + yelk::ReplyBodyOffset;
  const std::span<const std::uint8_t> span(body, yelk::FullReplyBodySize);
  const std::uint16_t crc = yelk::FrameCrc(span, 0, yelk::CrcSeed::ReplyStatus, yelk::ReplyCrcOffset, yelk::StatusOk);
  body[yelk::ReplyCrcOffset] = std::uint8_t(crc >> 8);
  body[yelk::ReplyCrcOffset + 1] = std::uint8_t(crc ^ (damaged ? 0x01 : 0x00));
  return reply;
}

}  // namespace

class TestChipProbe : public QObject {
  Q_OBJECT
 private slots:
  void whatAnAskHears_data();
  void whatAnAskHears();
};

void TestChipProbe::whatAnAskHears_data() {
  QTest::addColumn<QByteArray>("answer");
  QTest::addColumn<ProbeAnswer>("heard");
  QTest::newRow("silence") << QByteArray() << ProbeAnswer::Nothing;
  QTest::newRow("a whole reply") << FullReply(false) << ProbeAnswer::Chip;
  QTest::newRow("a damaged CRC") << FullReply(true) << ProbeAnswer::Garbled;
  QTest::newRow("half a reply") << FullReply(false).left(int(yelk::FullReplySize / 2)) << ProbeAnswer::Garbled;
  QTest::newRow("a stray byte") << QByteArray("\x55", 1) << ProbeAnswer::Garbled;
}

void TestChipProbe::whatAnAskHears() {
  QFETCH(QByteArray, answer);
  QFETCH(ProbeAnswer, heard);
  PtyPeer peer;
  QVERIFY(peer.isOpen());
  ChipProbe probe(peer.slavePath().toStdString());
  std::optional<ProbeAnswer> first;
  probe.Start([&](ProbeAnswer got) {
    if (!first) first = got;
  });
  QTRY_VERIFY_WITH_TIMEOUT(peer.received().size() >= qsizetype(yelk::FrameSize), 5000);
  if (!answer.isEmpty()) QVERIFY(peer.write(answer));
  QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 5000);
  probe.Stop();
  QCOMPARE(*first, heard);
}

QTEST_GUILESS_MAIN(TestChipProbe)
#include "tst_chip_probe.moc"
