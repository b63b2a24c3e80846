// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a round's output goes: with one port exactly as a single run always
// printed it (ConsoleView), with several through a PortConsole that prefixes
// each line with its port.
#include <memory>
#include <string>
#include <vector>

#include "cli/console_view.h"
#include "cli/port_console.h"
#include "production/tracing_port.h"

namespace yelk::cli {

class RoundOutput {
 public:
  explicit RoundOutput(const std::vector<std::string>& ports);

  EngineView& View(std::size_t port);
  production::TracingPort::LineSink Trace(std::size_t port);
  // A line of the tool's own about one chip, on stderr.
  void Error(std::size_t port, const std::string& text);
  // Takes the progress lines off the screen.
  void Finish();

 private:
  std::unique_ptr<ConsoleView> m_single;
  std::unique_ptr<PortConsole> m_console;
  std::vector<std::unique_ptr<PortView>> m_views;
};

}  // namespace yelk::cli
