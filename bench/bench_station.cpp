// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The production station, offscreen, against simulated chips paced at 9600
// baud: a round on many chips against a round on one (the chips run side by
// side, so the round should take no longer), and the window's own CPU time
// during the round (its thread only: the rounds run on a thread of their own).
//
// Usage: yelk-bench-station CHIPSIM [CHIPS]      (default 16 chips)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "sim_process.h"
#include "thread_cpu.h"
#include "station/station_window.h"

namespace {

using yelk::bench::ThreadCpuSeconds;

constexpr int ChipIndex = 3;       // W78E58B, 32 KiB
constexpr int ImageBytes = 0x1000;  // 32 blocks programmed and verified
constexpr int RoundMs = 600000;

struct RoundFigures {
  double seconds = 0;
  double windowCpu = 0;  // seconds of the window's thread
  bool ok = false;
};

RoundFigures TimeRound(const QString& chipsim, const QString& file, int chips) {
  std::vector<std::unique_ptr<SimProcess>> sims;
  yelk::StationSetup setup;
  setup.file = file;
  setup.chip = ChipIndex;
  setup.serialField = "0FF0:4:be";
  for (int i = 0; i < chips; ++i) {
    sims.push_back(std::make_unique<SimProcess>(chipsim));
    if (!sims.back()->start({"--chip", QString::number(ChipIndex), "--baud", "9600"})) qFatal("no simulator");
    setup.ports << sims.back()->device();
  }
  yelk::StationWindow station(setup);
  station.resize(1280, 900);
  station.show();
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  QElapsedTimer wall;
  const double cpuBefore = ThreadCpuSeconds();
  wall.start();
  station.StartRound();
  RoundFigures figures;
  figures.ok = finished.wait(RoundMs);
  figures.seconds = double(wall.nsecsElapsed()) / 1e9;
  figures.windowCpu = ThreadCpuSeconds() - cpuBefore;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: yelk-bench-station CHIPSIM [CHIPS]\n");
    return 2;
  }
  const QString chipsim = QString::fromLocal8Bit(argv[1]);
  const int chips = argc > 2 ? std::atoi(argv[2]) : 16;
  const QString file = dir.filePath("app.bin");
  QFile image(file);
  QByteArray bytes(ImageBytes, '\0');
  for (int i = 0; i < ImageBytes; ++i) bytes[i] = char(i * 7);
  if (!image.open(QIODevice::WriteOnly) || image.write(bytes) != ImageBytes) return 1;
  image.close();

  const RoundFigures one = TimeRound(chipsim, file, 1);
  const RoundFigures many = TimeRound(chipsim, file, chips);
  std::printf("%-28s %10s %12s %14s\n", "round (paced, 9600 baud)", "seconds", "vs 1 chip", "window CPU");
  std::printf("%-28s %10.2f %12s %13.2f%%\n", "1 chip", one.seconds, "1.000x", 100 * one.windowCpu / one.seconds);
  char label[32];
  std::snprintf(label, sizeof label, "%d chips", chips);
  std::printf("%-28s %10.2f %11.3fx %13.2f%%\n", label, many.seconds, many.seconds / one.seconds,
              100 * many.windowCpu / many.seconds);
  std::printf("goals: <= 1.02x, window CPU < 5%% of one core%s\n", one.ok && many.ok ? "" : "  (a round did not end!)");
  return one.ok && many.ok ? 0 : 1;
}
