// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's files: the optional starting flash contents, the flash
// dump and the report of counts, both written at exit.
#include <QString>

#include <span>

#include "chip_simulator.h"

namespace yelk::sim {

// Copies the file's bytes into the flash from address 0 (a longer file is cut).
bool LoadFill(const QString& path, std::span<std::uint8_t> flash);
// The flash, address 0 to the chip's last address, as raw bytes.
bool WriteDump(const QString& path, std::span<const std::uint8_t> flash);
// One "name=value" line per count.
bool WriteReport(const QString& path, const Counts& counts, const QString& dumpPath);

}  // namespace yelk::sim
