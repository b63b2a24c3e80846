// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/round_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

#include "common/stderr_lines.h"
#include "common/texts.h"
#include "cli/core_names.h"

namespace yelk::cli {

namespace {

// Sends a round's messages, traces and errors to one of two displays, chosen once in the
// constructor by the number of ports. With one port m_single is set and the port index is ignored.
// Otherwise m_views holds one view per port, in the order given, all drawing on m_console.
constexpr int DefaultColumns = 80;

// 0 when stderr is no terminal: no progress lines then.
int ProgressColumns() {
  if (isatty(STDERR_FILENO) != 1) return 0;
  winsize size{};
  // A failed query or a reported width of 0 falls back to 80, because 0 would turn the progress
  // lines off.
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : DefaultColumns;
}

}  // namespace

RoundOutput::RoundOutput(const std::vector<std::string>& ports) {
  if (ports.size() == 1) {
    m_single = std::make_unique<ConsoleView>(std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    return;
  }
  m_console = std::make_unique<PortConsole>(std::cout, std::cerr, ports, ProgressColumns());
  for (std::size_t port = 0; port < ports.size(); ++port)
    m_views.push_back(std::make_unique<PortView>(*m_console, port));
}

EngineView& RoundOutput::View(std::size_t port) {
  if (m_single) return *m_single;
  return *m_views[port];
}

TracingPort::LineSink RoundOutput::Trace(std::size_t port) {
  if (m_single) return [](const std::string& line) { WriteStderrLine(line); };
  // The sink keeps `this`, so it must not be called after the RoundOutput is gone.
  return [this, port](const std::string& line) { m_console->Err(port, line); };
}

void RoundOutput::Error(std::size_t port, const std::string& text) {
  if (m_single) {
    WriteStderrLine(text::CliProgram + std::string(": ") + text);
    return;
  }
  m_console->Err(port, text);
}

void RoundOutput::Finish() {
  if (m_console) m_console->ClearProgress();
}

}  // namespace yelk::cli
