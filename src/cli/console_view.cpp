// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_view.h"

#include <algorithm>
#include <ostream>

#include "cli/core_names.h"
#include "common/stderr_lines.h"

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

// Redrawn only when the text changes (the percentage, or the time left
// once a second): a 128 KiB chip moves the bar a thousand times.
void ConsoleView::SetProgress(int position) {
  if (!m_showProgress) return;
  const std::string text = m_progressText.Update(position, SteadyMs());
  if (text == m_lastDrawn) return;
  m_lastDrawn = text;
  if (position == 0) return ClearBar();
  const int filled = ProgressShare(position, BarWidth);
  const auto lock = LockStderr();
  m_err << "\r[" + std::string(std::size_t(filled), '#') + std::string(std::size_t(BarWidth - filled), '.') + "] " +
               text + "\x1b[K"
        << std::flush;
  m_barShown = true;
}

void ConsoleView::ShowMessage(const std::string& text) {
  ClearBar();
  m_out << text << std::endl;
}

// One write, under the lock that the database's --trace lines take too.
void ConsoleView::ShowError(const std::string& text) {
  const auto lock = LockStderr();
  ClearBar();
  m_err << text + "\n" << std::flush;
}

void ConsoleView::ClearBar() {
  if (!m_barShown) return;
  const auto lock = LockStderr();
  m_err << "\r\x1b[K" << std::flush;
  m_barShown = false;
  m_lastDrawn.clear();
}

}  // namespace yelk::cli
