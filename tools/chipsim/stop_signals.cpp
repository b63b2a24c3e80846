// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace yelk::sim {

namespace {

// Turns stop signals into a normal quit: the handler writes a byte to one end of this socket pair,
// and a notifier on the other end quits from the event loop, where Qt calls are allowed.
int g_wakeFds[2] = {-1, -1};

// Only async-signal-safe work here: one byte through a socket pair.
void OnStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto ignored = ::write(g_wakeFds[0], &byte, 1);
}

}  // namespace

void QuitOnStopSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_wakeFds) != 0) return;
  auto* notifier = new QSocketNotifier(g_wakeFds[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
    // The byte is never read, so the socket stays readable and an enabled notifier would keep
    // firing.
    notifier->setEnabled(false);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace yelk::sim
