// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operation engine's view in the main window: the message line
// Komunikat, the progress bar Progress (with its percentage and the time
// left while an operation runs), message boxes and the hex grid.
#include "link/engine_seams.h"
#include "link/progress_text.h"

class QLineEdit;
class QProgressBar;

namespace yelk {

class HexGridModel;
class OperationEngine;

class WindowEngineView : public EngineView {
 public:
  WindowEngineView(QLineEdit& message, QProgressBar& bar, HexGridModel& grid)
      : m_message(message), m_bar(bar), m_grid(grid) {}

  // The engine whose mode decides whether the bar shows a time; none: idle.
  void SetEngine(const OperationEngine* engine) { m_engine = engine; }

  void SetMessage(const std::string& text) override;
  void SetProgress(int position) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void RefreshGrid() override;

  // The bar's text for the engine's state now: the percentage and time left
  // while a program or verify run goes, none otherwise. Erase and blank check
  // leave the bar's position as it was, so the position alone cannot tell.
  void UpdateBarText();

 private:
  QLineEdit& m_message;
  QProgressBar& m_bar;
  HexGridModel& m_grid;
  const OperationEngine* m_engine = nullptr;
  ProgressText m_progressText;
};

}  // namespace yelk
