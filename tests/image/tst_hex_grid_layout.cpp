// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where an address stands in the hex grid and which address a cell names.
#include <QTest>

#include "image/hex_grid_layout.h"

using namespace yelk;

// Checks the grid arithmetic in both directions, from address to cell and back, and the row count
// for each chip size. Rows and byte columns count from 1, with sixteen bytes to a row.
class TestHexGridLayout : public QObject {
  Q_OBJECT
 private slots:
  void cells_data();
  void cells();
  void characterColumnNamesTheNextRow();
  void byteRows_data();
  void byteRows();
};

// For 0x25, 37 / 16 gives 2 with 5 left over, and adding one to each gives row 3, column 6.
void TestHexGridLayout::cells_data() {
  QTest::addColumn<uint>("address");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::newRow("first byte") << 0x0u << 1 << 1;
  QTest::newRow("last byte of the first row") << 0xFu << 1 << 16;
  QTest::newRow("first byte of row 2") << 0x10u << 2 << 1;
  QTest::newRow("0x25") << 0x25u << 3 << 6;
  QTest::newRow("last byte of 32 KiB") << 0x7FFFu << 2048 << 16;
  QTest::newRow("bank 1's first byte") << 0x10000u << 4097 << 1;
  QTest::newRow("last byte of 128 KiB") << 0x1FFFFu << 8192 << 16;
}

// Both ways: the cell of an address, and the address of that cell.
void TestHexGridLayout::cells() {
  QFETCH(uint, address);
  QFETCH(int, row);
  QFETCH(int, column);
  QCOMPARE(HexGridLayout::RowOf(address), row);
  QCOMPARE(HexGridLayout::ColumnOf(address), column);
  QCOMPARE(HexGridLayout::AddressOf(column, row), address);
  QCOMPARE(HexGridLayout::RowAddress(row), address & ~0xFu);
}

// The character column follows the sixteen byte columns, so its address is one past its row. In
// row 8192 that is 20000, beyond a 128 KiB chip, so a caller must limit it before reading a byte.
void TestHexGridLayout::characterColumnNamesTheNextRow() {
  QCOMPARE(HexGridLayout::AddressOf(HexGridLayout::AsciiColumn, 1), 0x10u);
  QCOMPARE(HexGridLayout::AddressOf(HexGridLayout::AsciiColumn, 8192), 0x20000u);
}

void TestHexGridLayout::byteRows_data() {
  QTest::addColumn<uint>("chipSize");
  QTest::addColumn<int>("rows");
  QTest::newRow("32 KiB") << 0x8000u << 2048;
  QTest::newRow("64 KiB") << 0x10000u << 4096;
  QTest::newRow("128 KiB") << 0x20000u << 8192;
}

// Sixteen bytes to a row: 8000 hex is 32768, which makes 2048 rows.
void TestHexGridLayout::byteRows() {
  QFETCH(uint, chipSize);
  QFETCH(int, rows);
  QCOMPARE(HexGridLayout::ByteRows(chipSize), rows);
}

QTEST_MAIN(TestHexGridLayout)
#include "tst_hex_grid_layout.moc"
