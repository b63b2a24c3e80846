// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_engine_view.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>

#include "link/engine.h"
#include "shell/main_window.h"
#include "ui/message_box.h"

namespace yelk {

namespace {

// Milliseconds on a steady clock, for the time-left estimate.
std::int64_t MonotonicMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock.elapsed();
}

}  // namespace

void WindowEngineView::SetMessage(const std::string& text) {
  m_window.Komunikat->setText(QString::fromStdString(text));
  UpdateBarText();
}

void WindowEngineView::SetProgress(int position) {
  m_window.Progress->setValue(position);
  UpdateBarText();
}

void WindowEngineView::UpdateBarText() {
  QProgressBar* bar = m_window.Progress;
  const std::uint8_t mode = m_window.Engine ? m_window.Engine->OperationMode() : std::uint8_t(ModeIdle);
  const bool timed = mode == ModeProgramming || mode == ModeVerifying;
  const std::string text = m_progressText.Update(timed ? bar->value() : 0, MonotonicMs());
  // The bar's format is ours whole: none of Qt's %p, %v or %m in it.
  bar->setFormat(QString::fromStdString(text));
  bar->setTextVisible(!text.empty());
}

void WindowEngineView::ShowMessage(const std::string& text) { yelk::ShowMessage(nullptr, text.c_str()); }

void WindowEngineView::ShowError(const std::string& text) { ShowErrorBox(QString::fromStdString(text)); }

void WindowEngineView::RefreshGrid() { m_window.RefreshGrid(); }

}  // namespace yelk
