// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_files.h"

#include <QFile>
#include <QTextStream>

#include <utility>

namespace yelk::sim {

// Moves the simulator's data between memory and disk: reads the fill file whole, and writes the
// flash dump and a key=value report. Each function opens its own file and keeps no state. An empty
// result from ReadFill means the file had no bytes, while nullopt means it could not be opened.
std::optional<QByteArray> ReadFill(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// Writes the raw bytes from address 0 up, replacing older contents; a short write counts as
// failure.
bool WriteDump(const QString& path, std::span<const std::uint8_t> flash) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const auto size = static_cast<qint64>(flash.size());
  return file.write(reinterpret_cast<const char*>(flash.data()), size) == size;
}

bool WriteReport(const QString& path, const Counts& counts, const QString& dumpPath,
                 const std::optional<SocketReport>& socket) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&file);
  const std::pair<const char*, unsigned> lines[] = {
      {"frames", counts.frames},
      {"replies", counts.replies},
      {"violations", counts.violations},
      {"bad_frame_crc", counts.badFrameCrc},
      {"address_errors", counts.addressErrors},
      {"programmed_blocks", counts.programmedBlocks},
      {"verified_blocks", counts.verifiedBlocks},
      {"verify_differences", counts.verifyDifferences},
      {"erases", counts.erases},
      {"blank_checks", counts.blankChecks},
      {"executes", counts.executes},
      {"program_runs", counts.programRuns},
      {"verify_runs", counts.verifyRuns},
  };
  for (const auto& [name, value] : lines) out << name << '=' << value << '\n';
  // The socket lines appear only when a SocketReport is given, so a reader must treat them as
  // optional.
  if (socket) out << "chips=" << socket->chips << "\nbytes_while_empty=" << socket->bytesWhileEmpty << '\n';
  if (!dumpPath.isEmpty()) out << "dump=" << dumpPath << '\n';
  // QTextStream buffers its text, so it is flushed before the status is read; otherwise a failed
  // write could go unnoticed.
  out.flush();
  return out.status() == QTextStream::Ok;
}

}  // namespace yelk::sim
