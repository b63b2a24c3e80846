// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's view on a terminal: message lines and the counter report on
// stdout, errors on stderr, and a progress bar on stderr when stderr is a
// terminal, with the time left (a script reading the output gets the
// messages alone).
#include <iosfwd>
#include <string>

#include "cli/core_names.h"
#include "link/engine_seams.h"
#include "link/progress_text.h"

namespace yelk::cli {

class ConsoleView : public EngineView {
 public:
  ConsoleView(std::ostream& out, std::ostream& err, bool showProgress);

  void SetMessage(const std::string& text) override;
  void SetProgress(int position) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void RefreshGrid() override {}

  // The last message line, which names the result of an operation.
  const std::string& Message() const { return m_message; }

 private:
  void ClearBar();

  std::ostream& m_out;
  std::ostream& m_err;
  bool m_showProgress;
  bool m_barShown = false;
  ProgressText m_progressText;  // "37% — 3:12", as the window's bar shows it
  std::string m_lastDrawn;
  std::string m_message;
};

}  // namespace yelk::cli
