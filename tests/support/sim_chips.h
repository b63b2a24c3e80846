// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several simulated chips for one test of the production faces: started
// together, named as --port arguments, and stopped with the count of frames
// each one received. The test names the simulator as YELKISP_CHIPSIM.
#include <QList>
#include <QStringList>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "sim_process.h"

namespace yelk::test {

using Sims = std::vector<std::unique_ptr<SimProcess>>;

#ifdef YELKISP_CHIPSIM
// One simulated W78E58B (chip 3, 32 KiB) for each entry, started with that
// entry's own arguments; a simulator that does not start ends the test run.
inline Sims StartSims(const QList<QStringList>& arguments) {
  Sims sims;
  for (const QStringList& args : arguments) {
    sims.push_back(std::make_unique<SimProcess>(YELKISP_CHIPSIM));
    if (!sims.back()->start(QStringList{"--chip", "3"} + args)) qFatal("the simulator did not start");
  }
  return sims;
}

// `count` of them, all with the arguments `extra`.
inline Sims StartSims(int count, const QStringList& extra = {}) {
  return StartSims(QList<QStringList>(count, extra));
}

// As sockets whose chips the test takes out and puts in (SimProcess::
// startSocket), each with its own arguments; empty at the start or not.
inline Sims StartSockets(const QList<QStringList>& arguments, bool empty) {
  Sims sims;
  for (const QStringList& args : arguments) {
    sims.push_back(std::make_unique<SimProcess>(YELKISP_CHIPSIM));
    if (!sims.back()->startSocket(QStringList{"--chip", "3"} + args, empty)) qFatal("the simulator did not start");
  }
  return sims;
}

// `count` empty sockets, all with the arguments `extra`.
inline Sims StartSockets(int count, const QStringList& extra = {}) {
  return StartSockets(QList<QStringList>(count, extra), true);
}
#endif

// The devices of `count` of the chips from `from` on (all of them by default).
inline QStringList Devices(const Sims& sims, std::size_t from = 0,
                           std::size_t count = std::numeric_limits<std::size_t>::max()) {
  QStringList devices;
  for (std::size_t i = from; i < sims.size() && i - from < count; ++i) devices << sims[i]->device();
  return devices;
}

// "--port" before each of the ports.
inline QStringList PortArgs(const QStringList& ports) {
  QStringList args;
  for (const QString& port : ports) args << "--port" << port;
  return args;
}

inline QStringList PortArgs(const Sims& sims, std::size_t from = 0,
                            std::size_t count = std::numeric_limits<std::size_t>::max()) {
  return PortArgs(Devices(sims, from, count));
}

// Stops every chip; the frames each one received (999: it did not stop well).
inline QList<unsigned> FramesSeen(Sims& sims) {
  QList<unsigned> frames;
  for (auto& sim : sims) frames << (sim->stop() ? sim->report().value("frames") : 999u);
  return frames;
}

}  // namespace yelk::test
