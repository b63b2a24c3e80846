// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/window_stop.h"

#include <QApplication>
#include <QWidget>

#include "production/database/database_thread.h"
#include "station/station_window.h"

namespace yelk {

namespace {

// Each station first, without its question; then every other window (the
// main window closes its station with it), and the loop ends, a question
// box left open included.
void CloseEveryWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* station = qobject_cast<StationWindow*>(window)) station->CloseForStopSignal();
  QApplication::closeAllWindows();
  QApplication::quit();
}

}  // namespace

WindowStop::WindowStop() : m_signals(CloseEveryWindow) { StopSignals::SetQuickExitStatus(0); }

void WindowStop::LeaveWithoutStuckThreads(int status) {
  if (production::DatabaseThread::LeftBehind()) production::DatabaseThread::QuickExit(status);
}

}  // namespace yelk
