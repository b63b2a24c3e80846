// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's files: the optional starting flash contents, the flash
// dump and the report of counts, both written at exit.
#include <QByteArray>
#include <QString>

#include <optional>

#include <span>

#include "chip_simulator.h"

namespace yelk::sim {

// The bytes a chip starts with from address 0 (a longer file is cut when
// they are copied into the flash); nothing when the file cannot be read.
std::optional<QByteArray> ReadFill(const QString& path);
// The flash, address 0 to the chip's last address, as raw bytes.
bool WriteDump(const QString& path, std::span<const std::uint8_t> flash);
// What a socket adds to the report: how many chips went in, and the bytes
// that reached it while it was empty.
struct SocketReport {
  unsigned chips = 0;
  std::size_t bytesWhileEmpty = 0;
};

// One "name=value" line per count (and per socket figure, when given).
bool WriteReport(const QString& path, const Counts& counts, const QString& dumpPath,
                 const std::optional<SocketReport>& socket = std::nullopt);

}  // namespace yelk::sim
