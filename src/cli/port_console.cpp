// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/port_console.h"

#include <algorithm>
#include <ostream>

#include "cli/core_names.h"
#include "common/stderr_lines.h"

namespace yelk::cli {

namespace {

constexpr int BarWidth = 20;

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::size_t TextWidth(const std::string& utf8) {
  return std::size_t(std::count_if(utf8.begin(), utf8.end(), StartsCharacter));
}

std::string CutToWidth(const std::string& utf8, std::size_t width) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (StartsCharacter(utf8[i]) && characters++ == width) return utf8.substr(0, i);
  }
  return utf8;
}

PortConsole::PortConsole(std::ostream& out, std::ostream& err, std::vector<std::string> ports, int columns)
    : m_out(out), m_err(err), m_columns(columns) {
  for (std::string& name : ports) {
    m_nameWidth = std::max(m_nameWidth, TextWidth(name));
    m_ports.push_back({std::move(name), {}, 0, {}, {}});
  }
}

PortConsole::~PortConsole() { ClearProgress(); }

void PortConsole::Out(std::size_t port, const std::string& text) {
  m_ports[port].message = text;
  Line(m_out, port, text);
}

void PortConsole::Err(std::size_t port, const std::string& text) { Line(m_err, port, text); }

// Redrawn only when a port's text changes (its percentage, or its time left
// once a second): a 128 KiB chip moves the bar a thousand times.
void PortConsole::SetProgress(std::size_t port, int position) {
  if (m_columns <= 0) return;
  PortState& state = m_ports[port];
  const std::string text = state.progress.Update(position, SteadyMs());
  if (text == state.text) return;
  state.text = text;
  state.percent = ProgressPercent(position);
  const auto lock = LockStderr();
  ClearProgress();
  DrawProgress();
}

// Every message goes above the progress lines: they are taken off, the line
// is written (in one write), and they are drawn again below it, all under the
// lock that the database's --trace lines take too.
void PortConsole::Line(std::ostream& stream, std::size_t port, const std::string& text) {
  const auto lock = LockStderr();
  const bool redraw = m_linesShown > 0;
  ClearProgress();
  stream << m_ports[port].name + ": " + text + "\n" << std::flush;
  if (redraw) DrawProgress();
}

// Cursor up over the block, then erase to the end of the screen.
void PortConsole::ClearProgress() {
  if (m_linesShown == 0) return;
  const auto lock = LockStderr();
  m_err << "\x1b[" << m_linesShown << "A\r\x1b[J" << std::flush;
  m_linesShown = 0;
}

void PortConsole::DrawProgress() {
  const bool anyRunning = std::any_of(m_ports.begin(), m_ports.end(), [](const PortState& p) { return p.percent > 0; });
  if (!anyRunning) return;
  for (const PortState& state : m_ports) m_err << ProgressLine(state) << "\x1b[K\n";
  m_err << std::flush;
  m_linesShown = m_ports.size();
}

// "/dev/ttyUSB0 [#########...........]  45% — 2:10 Programowanie...", never wider
// than the terminal: a wrapped line would throw the cursor moves off.
std::string PortConsole::ProgressLine(const PortState& state) const {
  const int filled = state.percent * BarWidth / 100;
  std::string line = state.name + std::string(m_nameWidth - TextWidth(state.name), ' ') + " [" +
                     std::string(std::size_t(filled), '#') + std::string(std::size_t(BarWidth - filled), '.') + "] ";
  const std::string percent = std::to_string(state.percent) + "%";
  line += std::string(4 - std::min<std::size_t>(percent.size(), 4), ' ') + state.text + " " + state.message;
  return CutToWidth(line, std::size_t(std::max(m_columns - 1, 1)));
}

}  // namespace yelk::cli
