#include "image/hex_grid_model.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <array>

#include "common/number_text.h"
#include "image/windows1250.h"
#include "common/captions.h"

namespace yelk {

QString RowAddressText(std::uint32_t address) {
  return QLatin1Char(' ') + QString::fromStdString(Hex5(address));
}

QString ByteHexText(std::uint8_t byte) {
  // Painting asks for these thousands of times; share 256 ready texts.
  static const std::array<QString, 256> texts = [] {
    std::array<QString, 256> t;
    for (int b = 0; b < 256; ++b) t[std::size_t(b)] = QString::fromStdString(Hex2(std::uint8_t(b)));
    return t;
  }();
  return texts[byte];
}

HexGridModel::HexGridModel(const MemoryImage& image, QObject* parent)
    : QAbstractTableModel(parent), m_image(image) {}

void HexGridModel::Layout() {
  beginResetModel();
  m_rows = int(m_image.ChipSize() >> 4);
  endResetModel();
}

void HexGridModel::Refresh() {
  if (m_rows == 0) return;
  emit dataChanged(index(0, 1), index(m_rows - 1, AsciiColumn), {Qt::DisplayRole});
}

void HexGridModel::RefreshRange(std::uint32_t first, std::uint32_t last) {
  const int firstRow = int(first / BytesPerRow);
  const int lastRow = std::min(int(last / BytesPerRow), m_rows - 1);
  if (firstRow > lastRow) return;
  emit dataChanged(index(firstRow, 1), index(lastRow, AsciiColumn), {Qt::DisplayRole});
}

QString HexGridModel::AsciiText(std::uint32_t rowAddress) const {
  QString text(BytesPerRow, QChar());
  for (int i = 0; i < BytesPerRow; ++i) {
    std::uint8_t b = m_image.Buffer[rowAddress + std::uint32_t(i)];
    text[i] = b == 0 ? QLatin1Char('.') : Windows1250Char(b);
  }
  return text;
}

QString HexGridModel::CellText(int column, int row) const {
  if (column < 0 || column >= ColumnCount || row < 0 || row > m_rows) return {};
  if (row == 0) {
    if (column == 0) return QString::fromUtf8(caption::GridAddress);
    if (column == AsciiColumn) return QString::fromUtf8(caption::GridAscii);
    return ByteHexText(std::uint8_t(column - 1));
  }
  const std::uint32_t rowAddress = std::uint32_t(row - 1) * BytesPerRow;
  if (column == 0) return RowAddressText(rowAddress);
  if (column == AsciiColumn) return AsciiText(rowAddress);
  return ByteHexText(m_image.Buffer[rowAddress + std::uint32_t(column - 1)]);
}

int HexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int HexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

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
