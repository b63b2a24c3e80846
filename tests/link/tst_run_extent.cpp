// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a program run may end: after the image's last block holding a byte
// other than FF, within the chip; and how a block is named.
#include <QTest>

#include "link/run_extent.h"

using namespace yelk;

class TestRunExtent : public QObject {
  Q_OBJECT
 private slots:
  void lastDataBlockEnd_data();
  void lastDataBlockEnd();
  void blockRangeText();
};

void TestRunExtent::lastDataBlockEnd_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("dataAt");  // the one byte other than FF; -1: none
  QTest::addColumn<std::uint32_t>("end");
  QTest::newRow("all FF: the first block still travels") << 1 << -1 << 0x7Fu;
  QTest::newRow("the first byte") << 1 << 0 << 0x7Fu;
  QTest::newRow("the last byte of a block") << 1 << 0x7FF << 0x7FFu;
  QTest::newRow("the first byte of the next") << 1 << 0x800 << 0x87Fu;
  QTest::newRow("the chip's last byte") << 3 << 0x7FFF << 0x7FFFu;
  QTest::newRow("above the chip: not its data") << 3 << 0x8000 << 0x7Fu;
  QTest::newRow("128 KiB, bank 1") << 6 << 0x1ABCD << 0x1ABFFu;
}

void TestRunExtent::lastDataBlockEnd() {
  QFETCH(int, chip);
  QFETCH(int, dataAt);
  QFETCH(std::uint32_t, end);
  MemoryImage image;
  image.SelectDevice(chip);
  image.Erase();
  if (dataAt >= 0) image.Buffer[std::size_t(dataAt)] = 0xFE;  // one bit cleared is data
  QCOMPARE(LastDataBlockEnd(image), end);
}

void TestRunExtent::blockRangeText() {
  QCOMPARE(BlockRangeText(0xAA5), std::string("00A80\u201300AFF"));
  QCOMPARE(BlockRangeText(0x1FF80), std::string("1FF80\u20131FFFF"));
  QCOMPARE(AddressRangeText(0, 0xFFFF), std::string("00000\u20130FFFF"));
}

QTEST_APPLESS_MAIN(TestRunExtent)
#include "tst_run_extent.moc"
