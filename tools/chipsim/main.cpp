// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-chipsim: a simulated boot loader on a pseudo-terminal, for running
// the programmer and its tests without a chip.
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

#include "chip_simulator.h"
#include "common/catch_all.h"
#include "common/version.h"
#include "link/stop_signals.h"
#include "pty_link.h"
#include "sim_files.h"
#include "sim_options.h"
#include "sim_socket.h"
#include "socket_control.h"

using namespace yelk::sim;
using yelk::TxFrameBytes;

namespace {

inline constexpr int IdleFrameMs = 1000;  // a half-sent frame older than this is dropped
inline constexpr int ExitUsage = 2;
inline constexpr int ExitFailure = 1;

void Wire(SimSocket& socket, PtyLink& link, QTimer& idle) {
  socket.SetViolationListener([](const std::string& text) {
    std::fprintf(stderr, "yelkisp-chipsim: violation: %s\n", text.c_str());
  });
  QObject::connect(&link, &PtyLink::BytesReceived, [&socket, &link, &idle](const QByteArray& bytes) {
    const auto data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto replies = socket.Receive({data, static_cast<std::size_t>(bytes.size())}, SimSocket::Clock::now());
    for (const Bytes& reply : replies) {
      link.Send(QByteArray(reinterpret_cast<const char*>(reply.data()), static_cast<qsizetype>(reply.size())));
    }
    idle.start();
  });
  QObject::connect(&link, &PtyLink::HostClosed, [&socket] { socket.HostClosed(); });
  idle.setSingleShot(true);
  idle.setInterval(IdleFrameMs);
  QObject::connect(&idle, &QTimer::timeout, [&socket] { socket.LineIdle(); });
}

// What each chip leaves behind: its own dump, and the flash that --dump
// writes at exit (the chip in the socket then, else the last one out).
struct Leavings {
  std::optional<ChipDumps> chipDumps;
  FrameLog frameLog;
  std::optional<Bytes> lastFlash;
};

// The dumps' directory is made, as a script that names a new one expects;
// false when it cannot be, or the frame log cannot be written: `error` says.
bool Equip(SimSocket& socket, const SimSettings& settings, Leavings& leavings, QString& error) {
  if (!settings.chipDumps.isEmpty()) {
    if (!QDir().mkpath(settings.chipDumps)) {
      error = QStringLiteral("cannot make the directory %1").arg(settings.chipDumps);
      return false;
    }
    leavings.chipDumps.emplace(settings.chipDumps);
  }
  socket.SetLeaveListener([&leavings](unsigned chip, const ChipSimulator& leaving) {
    if (leavings.chipDumps) leavings.chipDumps->Write(chip, leaving);
    leavings.lastFlash = Bytes(leaving.Flash().begin(), leaving.Flash().end());
  });
  if (settings.frameLog.isEmpty()) return true;
  socket.SetFrameListener([&leavings](unsigned chip, const TxFrameBytes& frame) { leavings.frameLog.Write(chip, frame); });
  if (leavings.frameLog.Open(settings.frameLog)) return true;
  error = QStringLiteral("cannot write %1").arg(settings.frameLog);
  return false;
}

int Finish(SimSocket& socket, const SimSettings& settings, Leavings& leavings) {
  const Counts counts = socket.Totals();
  socket.Close();
  int status = leavings.chipDumps && leavings.chipDumps->Failed() ? ExitFailure : 0;
  if (!settings.dumpFile.isEmpty() && leavings.lastFlash && !WriteDump(settings.dumpFile, *leavings.lastFlash))
    status = ExitFailure;
  std::optional<SocketReport> socketReport;
  if (settings.socket) socketReport = SocketReport{socket.ChipsPutIn(), socket.BytesWhileEmpty()};
  if (!settings.reportFile.isEmpty() && !WriteReport(settings.reportFile, counts, settings.dumpFile, socketReport))
    status = ExitFailure;
  std::fprintf(stderr, "yelkisp-chipsim: %u frames, %u violations\n", counts.frames, counts.violations);
  return status;
}

int Fail(const QString& error) {
  std::fprintf(stderr, "yelkisp-chipsim: %s\n", qPrintable(error));
  return ExitFailure;
}

int RunSimulator(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationVersion(QString::fromLatin1(yelk::ProgramVersion));
  SimSettings settings;
  QString error;
  if (!ParseSimSettings(app.arguments(), settings, error)) {
    Fail(error);
    return ExitUsage;
  }
  const std::optional<QByteArray> fill = settings.fillFile.isEmpty() ? QByteArray() : ReadFill(settings.fillFile);
  if (!fill) return Fail(QStringLiteral("cannot read %1").arg(settings.fillFile));
  PtyLink link(settings.timing);
  // Ten bytes' time: far longer than the gaps in a paced frame, far shorter
  // than a host's pause between frames.
  SimSocket socket(settings.lastAddress, settings.shortReplies, settings.faults, 10 * link.ByteTime());
  Leavings leavings;
  if (!Equip(socket, settings, leavings, error)) return Fail(error);
  const auto bytes = reinterpret_cast<const std::uint8_t*>(fill->constData());
  if (!settings.startEmpty) socket.PutIn(SimSocket::Clock::now(), {bytes, static_cast<std::size_t>(fill->size())});
  QTimer idle;
  Wire(socket, link, idle);
  SocketControl control(socket, *fill);
  // A stop ends the event loop, so that the report, the flash dump and the
  // link removal happen on every stop. Whoever stops the simulator may send a
  // second stop while it winds down: the handlers put back on the way out
  // ignore it, so that the simulator still ends with its own status.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_IGN);
  const yelk::StopSignals stop([] { QCoreApplication::quit(); }, {SIGTERM, SIGINT, SIGHUP});
  if (!link.Open(settings.linkPath, error)) return Fail(error);
  const QString device = settings.linkPath.isEmpty() ? link.SlavePath() : settings.linkPath;
  std::printf("%s\n", qPrintable(device));
  std::fflush(stdout);
  if (settings.socket) control.Listen();
  app.exec();
  return Finish(socket, settings, leavings);
}

}  // namespace

// A simulator that aborts leaves a test or a campaign run guessing; one line
// on stderr and exit 1 say what happened.
int main(int argc, char* argv[]) {
  return yelk::RunCatchingAll("yelkisp-chipsim", [&] { return RunSimulator(argc, argv); });
}
