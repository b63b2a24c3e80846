// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_view.h"

#include <ostream>

#include "link/engine.h"

namespace yelk::cli {

namespace {

constexpr int BarWidth = 40;

}  // namespace

ConsoleView::ConsoleView(std::ostream& out, std::ostream& err, bool showProgress)
    : m_out(out), m_err(err), m_showProgress(showProgress) {}

void ConsoleView::SetMessage(const std::string& text) {
  ClearBar();
  m_message = text;
  m_out << text << std::endl;
}

// Redrawn only when a character of the bar changes: a 128 KiB chip moves
// the bar a thousand times.
void ConsoleView::SetProgress(int position) {
  if (!m_showProgress) return;
  const int filled = position * BarWidth / ProgressFull;
  const int percent = position * 100 / ProgressFull;
  if (percent == m_lastDrawn) return;
  m_lastDrawn = percent;
  if (position == 0) return ClearBar();
  m_err << '\r' << '[' << std::string(std::size_t(filled), '#') << std::string(std::size_t(BarWidth - filled), '.')
        << "] " << percent << "%" << std::flush;
  m_barShown = true;
}

void ConsoleView::ShowMessage(const std::string& text) {
  ClearBar();
  m_out << text << std::endl;
}

void ConsoleView::ShowError(const std::string& text) {
  ClearBar();
  m_err << text << std::endl;
}

void ConsoleView::ClearBar() {
  if (!m_barShown) return;
  m_err << '\r' << std::string(BarWidth + 8, ' ') << '\r' << std::flush;
  m_barShown = false;
  m_lastDrawn = -1;
}

}  // namespace yelk::cli
