// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_engine_view.h"

#include <QLineEdit>
#include <QProgressBar>

#include "link/engine.h"
#include "image/hex_grid_model.h"
#include "ui/message_box.h"

namespace yelk {

void WindowEngineView::SetMessage(const std::string& text) {
  m_message.setText(QString::fromStdString(text));
  UpdateBarText();
}

void WindowEngineView::SetProgress(int position) {
  m_bar.setValue(position);
  UpdateBarText();
}

void WindowEngineView::UpdateBarText() {
  const std::uint8_t mode = m_engine ? m_engine->OperationMode() : std::uint8_t(ModeIdle);
  const bool timed = mode == ModeProgramming || mode == ModeVerifying;
  const std::string text = m_progressText.Update(timed ? m_bar.value() : 0, SteadyMs());
  // The bar's format is ours whole: none of Qt's %p, %v or %m in it.
  m_bar.setFormat(QString::fromStdString(text));
  m_bar.setTextVisible(!text.empty());
}

void WindowEngineView::ShowMessage(const std::string& text) { yelk::ShowMessage(nullptr, text.c_str()); }

void WindowEngineView::ShowError(const std::string& text) { ShowErrorBox(QString::fromStdString(text)); }

// The engine changes no byte; the grid is drawn again all the same.
void WindowEngineView::RefreshGrid() { m_grid.Refresh(); }

}  // namespace yelk
