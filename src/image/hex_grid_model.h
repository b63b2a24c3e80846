// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hex grid's cells, computed from the memory image whenever the view asks
// for them: no cell text is stored, so a refresh costs the same for every
// chip. The view's horizontal header is the grid's fixed row; model column 0
// is the fixed address column.
#include <QAbstractTableModel>

#include "image/hex_grid_layout.h"
#include "image/memory_image.h"

namespace yelk {

class HexGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit HexGridModel(const MemoryImage& image, QObject* parent = nullptr);

  // The row count for the image's LastAddress (a chip change).
  void Layout();
  // Every byte and character cell is out of date (the image changed).
  void Refresh();
  // The byte and character cells of the rows holding addresses first..last;
  // none for first > last.
  void RefreshRange(std::uint32_t first, std::uint32_t last);

  // The model's rows are the grid's rows of bytes (HexGridLayout): the fixed
  // row is the view's header.
  static int GridRow(const QModelIndex& cell) { return cell.row() + 1; }
  QModelIndex CellIndex(int column, int gridRow) const { return index(gridRow - 1, column); }

  // The text of grid cell (column, row), row 0 being the fixed row.
  QString CellText(int column, int row) const;
  // Grid rows, the fixed row included: 2049, 4097 or 8193.
  int GridRowCount() const { return m_rows + 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QString AsciiText(std::uint32_t rowAddress) const;

  const MemoryImage& m_image;
  int m_rows = 0;
};

// " %05hlX" of a row's first address, as the address column shows it.
QString RowAddressText(std::uint32_t address);

}  // namespace yelk
