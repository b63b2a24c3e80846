// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/memory_image.h"

namespace yelk {

// An index outside the table is replaced before the lookup, so DeviceIndex and LastAddress always
// come from the same row.
const char* MemoryImage::SelectDevice(int index) {
  if (!IsValidDeviceIndex(index)) index = DefaultDeviceIndex;
  const DeviceRow& row = DeviceAt(index);
  DeviceIndex = static_cast<std::uint8_t>(index);
  LastAddress = row.lastAddress;
  return row.statusText;
}

void MemoryImage::Erase() { Buffer.fill(ErasedByte); }

}  // namespace yelk
