// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-chipsim: a simulated boot loader on a pseudo-terminal, for running
// the programmer and its tests without a chip.
#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "chip_simulator.h"
#include "common/catch_all.h"
#include "common/version.h"
#include "link/stop_signals.h"
#include "pty_link.h"
#include "sim_files.h"
#include "sim_options.h"

using namespace yelk::sim;

namespace {

inline constexpr int IdleFrameMs = 1000;  // a half-sent frame older than this is dropped
inline constexpr int ExitUsage = 2;
inline constexpr int ExitFailure = 1;

void Wire(ChipSimulator& chip, PtyLink& link, QTimer& idle) {
  chip.SetViolationListener([](const std::string& text) {
    std::fprintf(stderr, "yelkisp-chipsim: violation: %s\n", text.c_str());
  });
  QObject::connect(&link, &PtyLink::BytesReceived, [&chip, &link, &idle](const QByteArray& bytes) {
    const auto data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (const Bytes& reply : chip.Receive({data, static_cast<std::size_t>(bytes.size())})) {
      link.Send(QByteArray(reinterpret_cast<const char*>(reply.data()), static_cast<qsizetype>(reply.size())));
    }
    idle.start();
  });
  QObject::connect(&link, &PtyLink::HostClosed, [&chip] { chip.DropPartialFrame(true); });
  idle.setSingleShot(true);
  idle.setInterval(IdleFrameMs);
  QObject::connect(&idle, &QTimer::timeout, [&chip] { chip.DropPartialFrame(false); });
}

int Finish(ChipSimulator& chip, const SimSettings& settings) {
  int status = 0;
  if (!settings.dumpFile.isEmpty() && !WriteDump(settings.dumpFile, chip.Flash())) status = ExitFailure;
  if (!settings.reportFile.isEmpty() &&
      !WriteReport(settings.reportFile, chip.Counters(), settings.dumpFile)) {
    status = ExitFailure;
  }
  std::fprintf(stderr, "yelkisp-chipsim: %u frames, %u violations\n", chip.Counters().frames,
               chip.Counters().violations);
  return status;
}

int RunSimulator(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationVersion(QString::fromLatin1(yelk::ProgramVersion));
  SimSettings settings;
  QString error;
  if (!ParseSimSettings(app.arguments(), settings, error)) {
    std::fprintf(stderr, "yelkisp-chipsim: %s\n", qPrintable(error));
    return ExitUsage;
  }
  ChipSimulator chip(settings.lastAddress, settings.shortReplies, settings.faults);
  if (!settings.fillFile.isEmpty() && !LoadFill(settings.fillFile, chip.Flash())) {
    std::fprintf(stderr, "yelkisp-chipsim: cannot read %s\n", qPrintable(settings.fillFile));
    return ExitFailure;
  }
  PtyLink link(settings.timing);
  QTimer idle;
  Wire(chip, link, idle);
  // A stop ends the event loop, so that the report, the flash dump and the
  // link removal happen on every stop. Whoever stops the simulator may send a
  // second stop while it winds down: the handlers put back on the way out
  // ignore it, so that the simulator still ends with its own status.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_IGN);
  const yelk::StopSignals stop([] { QCoreApplication::quit(); }, {SIGTERM, SIGINT, SIGHUP});
  if (!link.Open(settings.linkPath, error)) {
    std::fprintf(stderr, "yelkisp-chipsim: %s\n", qPrintable(error));
    return ExitFailure;
  }
  const QString device = settings.linkPath.isEmpty() ? link.SlavePath() : settings.linkPath;
  std::printf("%s\n", qPrintable(device));
  std::fflush(stdout);
  app.exec();
  return Finish(chip, settings);
}

}  // namespace

// A simulator that aborts leaves a test or a campaign run guessing; one line
// on stderr and exit 1 say what happened.
int main(int argc, char* argv[]) {
  return yelk::RunCatchingAll("yelkisp-chipsim", [&] { return RunSimulator(argc, argv); });
}
