// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/hex_grid_model.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "common/captions.h"
#include "common/number_text.h"
#include "image/windows1250.h"
#include "ui/hex_text.h"

namespace yelk {

// Serves the grid's texts straight from the memory image, converting between model rows, which
// start at 0, and grid rows, where 0 is the headings. Layout sets the row count and must run
// before any byte row exists and again after a chip change; Refresh and RefreshRange only announce
// changed cells. The view then asks through data and headerData, which both end in CellText.
QString RowAddressText(std::uint32_t address) {
  return QLatin1Char(' ') + QString::fromStdString(Hex5(address));
}

// Only a reference is kept, so the image must outlive the model.
HexGridModel::HexGridModel(const MemoryImage& image, QObject* parent)
    : QAbstractTableModel(parent), m_image(image) {}

// A reset, because the number of rows changes; the view drops its selection and current cell with
// it.
void HexGridModel::Layout() {
  beginResetModel();
  m_rows = HexGridLayout::ByteRows(m_image.ChipSize());
  endResetModel();
}

void HexGridModel::Refresh() {
  // Without rows there is no valid index to announce.
  if (m_rows == 0) return;
  emit dataChanged(CellIndex(1, 1), CellIndex(HexGridLayout::AsciiColumn, m_rows), {Qt::DisplayRole});
}

void HexGridModel::RefreshRange(std::uint32_t first, std::uint32_t last) {
  if (first > last) return;
  const int firstRow = HexGridLayout::RowOf(first);
  // The range may reach past the chip, as after Clear: with 2048 rows, address 0x1FFFF gives row
  // 8192 and is cut to 2048.
  const int lastRow = std::min(HexGridLayout::RowOf(last), m_rows);
  // Happens when the whole range lies above the chip, where no cell shows it.
  if (firstRow > lastRow) return;
  // Whole rows are announced even for one byte, since the character column changes with it.
  emit dataChanged(CellIndex(1, firstRow), CellIndex(HexGridLayout::AsciiColumn, lastRow), {Qt::DisplayRole});
}

QString HexGridModel::AsciiText(std::uint32_t rowAddress) const {
  QString text(HexGridLayout::BytesPerRow, QChar());
  for (int i = 0; i < int(HexGridLayout::BytesPerRow); ++i) {
    std::uint8_t b = m_image.Buffer[rowAddress + std::uint32_t(i)];
    text[i] = b == 0 ? QLatin1Char('.') : Windows1250Char(b);
  }
  return text;
}

QString HexGridModel::CellText(int column, int row) const {
  // Row m_rows is still valid, because row 0 is the headings and the bytes take rows 1 to m_rows.
  if (column < 0 || column >= HexGridLayout::ColumnCount || row < 0 || row > m_rows) return {};
  if (row == 0) {
    if (column == HexGridLayout::AddressColumn) return QString::fromUtf8(caption::GridAddress);
    if (column == HexGridLayout::AsciiColumn) return QString::fromUtf8(caption::GridAscii);
    // Byte columns are headed by their offset in the row: column 1 by 0, column 16 by 0x0F.
    return ByteText(std::uint8_t(column - 1));
  }
  if (column == HexGridLayout::AddressColumn) return RowAddressText(HexGridLayout::RowAddress(row));
  if (column == HexGridLayout::AsciiColumn) return AsciiText(HexGridLayout::RowAddress(row));
  // Column 3 of row 2 is address 16 + 2 = 0x12.
  return ByteText(m_image.Buffer[HexGridLayout::AddressOf(column, row)]);
}

// A table's cells have no children, so a valid parent has no rows.
int HexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int HexGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : HexGridLayout::ColumnCount;
}

QVariant HexGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return CellText(index.column(), index.row() + 1);
    case Qt::BackgroundRole:
      // The fixed column looks like the fixed row.
      if (index.column() == 0) return QGuiApplication::palette().button();
      return {};
    case Qt::ForegroundRole:
      // Column 0 is not selectable (disabled), yet must not look greyed out.
      if (index.column() == 0) return QGuiApplication::palette().buttonText();
      return {};
    default:
      return {};
  }
}

QVariant HexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return CellText(section, 0);
  return {};
}

Qt::ItemFlags HexGridModel::flags(const QModelIndex& index) const {
  // The fixed column can be neither clicked nor reached with the arrow keys.
  if (!index.isValid() || index.column() == 0) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace yelk
