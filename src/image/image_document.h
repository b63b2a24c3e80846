// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's memory image and its only writer. Every change is announced
// once, as it happens: the bytes written, or the chip changed. The grid, the
// status bar's sums and the dialogs follow those announcements, so no command
// has to remember to refresh anything.
#include <QObject>
#include <cstdint>
#include <span>

#include "image/memory_image.h"

namespace yelk {

struct LoadChoice;

class ImageDocument : public QObject {
  Q_OBJECT

 public:
  explicit ImageDocument(QObject* parent = nullptr);

  const MemoryImage& Image() const { return m_image; }

  // One byte (the edit dialog).
  void SetByte(std::uint32_t address, std::uint8_t value);
  // first..last to `value`, within the chip; nothing for first > last.
  void Fill(std::uint32_t first, std::uint32_t last, std::uint8_t value);
  // All 0x20000 bytes to 0xFF, those above the chip included.
  void Clear();
  // The load dialog's choice of a file's staged bytes; returns the address
  // the load brings into view.
  std::uint32_t Load(const LoadChoice& choice, std::span<const std::uint8_t> staged);
  // Row `index` of the device table (row 1 for any other index). The bytes
  // stay: those above the new chip come back with a larger one.
  void SelectChip(int index);

 signals:
  // Bytes first..last (first <= last) were written.
  void BytesChanged(std::uint32_t first, std::uint32_t last);
  // DeviceIndex and LastAddress changed.
  void ChipChanged();

 private:
  MemoryImage m_image;
};

}  // namespace yelk
