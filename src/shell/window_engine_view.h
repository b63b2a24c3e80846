// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operation engine's view in the main window: the message line
// Komunikat, the progress bar Progress (with its percentage and the time
// left while an operation runs), message boxes and the hex grid.
#include "link/engine_seams.h"
#include "link/progress_text.h"

namespace yelk {

class TFormularz;

class WindowEngineView : public EngineView {
 public:
  explicit WindowEngineView(TFormularz& window) : m_window(window) {}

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
  TFormularz& m_window;
  ProgressText m_progressText;
};

}  // namespace yelk
