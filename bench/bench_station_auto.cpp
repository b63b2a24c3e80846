// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The production station with Automatyczny start, offscreen, against
// simulated sockets paced at 9600 baud: the window thread's CPU time during
// a shift in which an operator swaps every socket's chip as soon as its tile
// says "wyjmij układ" (the sockets run on the rounds' thread; the operator's
// look at the tiles, five times a second, is counted as the window's).
//
// Usage: yelk-bench-station-auto CHIPSIM [SOCKETS] [CHIPS-PER-SOCKET]   (default 16 and 2)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/texts.h"
#include "sim_process.h"
#include "thread_cpu.h"
#include "station/port_tile.h"
#include "station/station_window.h"

namespace {

using yelk::bench::ThreadCpuSeconds;

constexpr int ChipIndex = 3;        // W78E58B, 32 KiB
constexpr int ImageBytes = 0x1000;  // 32 blocks programmed and verified
constexpr int ShiftMs = 900000;
constexpr int LookMs = 200;

// Puts a chip into every empty socket and takes out every chip whose tile
// asks for it, until each socket has run `chips`; then Przerwij.
class Operator {
 public:
  Operator(yelk::StationWindow& station, std::vector<std::unique_ptr<SimProcess>>& sims, int chips)
      : m_station(station), m_sims(sims), m_left(sims.size(), chips), m_in(sims.size(), false) {
    QObject::connect(&m_look, &QTimer::timeout, [this] { Look(); });
    m_look.start(LookMs);
  }
  int Chips() const { return m_chips; }

 private:
  void Look() {
    bool busy = false;
    for (std::size_t i = 0; i < m_sims.size(); ++i) {
      const yelk::PortTile& tile = *m_station.Tiles()[i];
      if (m_in[i] && tile.ProgressText().endsWith(QString::fromUtf8(yelk::text::StationTakeOut))) {
        m_in[i] = !m_sims[i]->takeOut();
        ++m_chips;
      } else if (!m_in[i] && m_left[i] > 0 && tile.StateWord() == QString::fromUtf8(yelk::text::StationInsertChip)) {
        m_in[i] = m_sims[i]->putIn() != 0;
        --m_left[i];
      }
      busy = busy || m_in[i] || m_left[i] > 0;
    }
    if (busy) return;
    m_look.stop();
    m_station.StopRound();
  }

  yelk::StationWindow& m_station;
  std::vector<std::unique_ptr<SimProcess>>& m_sims;
  std::vector<int> m_left;
  std::vector<bool> m_in;
  QTimer m_look;
  int m_chips = 0;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
  qputenv("XDG_STATE_HOME", dir.filePath("state").toLocal8Bit());
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: yelk-bench-station-auto CHIPSIM [SOCKETS] [CHIPS-PER-SOCKET]\n");
    return 2;
  }
  yelk::text::SetLanguage(yelk::text::Language::Polish);
  const QString chipsim = QString::fromLocal8Bit(argv[1]);
  const int sockets = argc > 2 ? std::atoi(argv[2]) : 16;
  const int chips = argc > 3 ? std::atoi(argv[3]) : 2;
  yelk::StationSetup setup;
  setup.file = dir.filePath("app.bin");
  setup.chip = ChipIndex;
  setup.serialField = "0FF0:4:be";
  setup.autoStart = true;
  QFile image(setup.file);
  QByteArray bytes(ImageBytes, '\0');
  for (int i = 0; i < ImageBytes; ++i) bytes[i] = char(i * 7);
  if (!image.open(QIODevice::WriteOnly) || image.write(bytes) != ImageBytes) return 1;
  image.close();
  std::vector<std::unique_ptr<SimProcess>> sims;
  for (int i = 0; i < sockets; ++i) {
    sims.push_back(std::make_unique<SimProcess>(chipsim));
    if (!sims.back()->startSocket({"--chip", QString::number(ChipIndex), "--baud", "9600"}, true)) qFatal("no simulator");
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
  Operator hands(station, sims, chips);
  const bool ended = finished.wait(ShiftMs);
  const double seconds = double(wall.nsecsElapsed()) / 1e9;
  const double cpu = ThreadCpuSeconds() - cpuBefore;
  std::printf("%-34s %8s %8s %12s\n", "shift (paced, 9600 baud)", "chips", "seconds", "window CPU");
  char label[48];
  std::snprintf(label, sizeof label, "%d sockets, Automatyczny start", sockets);
  std::printf("%-34s %8d %8.1f %11.2f%%\n", label, hands.Chips(), seconds, 100 * cpu / seconds);
  std::printf("goal: window CPU < 5%% of one core%s\n", ended ? "" : "  (the shift did not end!)");
  return ended ? 0 : 1;
}
