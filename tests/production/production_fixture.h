// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the production core's tests share: images for the simulated
// W78E58B chips (floor_fixture.h starts them), a round run in the event
// loop as the faces run it, and the ports of the chips (the JSON lines of a
// log or a spool: json_lines.h).
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "floor_fixture.h"
#include "json_lines.h"
#include "image/memory_image.h"
#include "production/production_run.h"

namespace yelk::test {

inline constexpr int SimChip = 3;           // W78E58B, 32 KiB: the fastest to run
inline constexpr int RoundLimitMs = 10000;  // a round that takes this long is a fault

// The chip's image: `size` bytes of a pattern from `seed`, erased above.
inline MemoryImage ChipImage(int size, int seed) {
  MemoryImage image;
  image.SelectDevice(SimChip);
  image.Erase();
  for (int i = 0; i < size; ++i) image.Buffer[std::size_t(i)] = std::uint8_t(i * 13 + seed + (i >> 7));
  return image;
}

// What a chip's flash holds once programmed with `image`.
inline QByteArray FlashOf(const MemoryImage& image) {
  return QByteArray(reinterpret_cast<const char*>(image.Buffer.data()), qsizetype(image.ChipSize()));
}

inline std::vector<std::string> PortsOf(const Sims& sims) {
  std::vector<std::string> ports;
  for (const auto& sim : sims) ports.push_back(sim->device().toStdString());
  return ports;
}

// Starts a round and runs the event loop until it ends; nothing when it
// does not end within `limitMs`.
inline std::optional<production::RoundOutcome> RunRound(production::Rounds& rounds, int limitMs = RoundLimitMs) {
  std::optional<production::RoundOutcome> outcome;
  QEventLoop loop;
  rounds.Start([&](const production::RoundOutcome& ended) {
    outcome = ended;
    loop.quit();
  });
  if (!outcome) {
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return outcome;
}

}  // namespace yelk::test
