// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output of a run on several ports: every line prefixed with its port
// ("/dev/ttyUSB1: Układ zaprogramowany."), and on a terminal one progress
// line per port kept below the messages, redrawn in place; a socket that
// runs no chip shows its state there instead ("waiting for a chip").
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "link/engine_seams.h"
#include "link/progress_text.h"

namespace yelk::cli {

class PortConsole {
 public:
  // `columns`: the terminal's width, to keep each progress line on one row;
  // 0 shows no progress lines (not a terminal).
  PortConsole(std::ostream& out, std::ostream& err, std::vector<std::string> ports, int columns);
  ~PortConsole();

  void Out(std::size_t port, const std::string& text);
  void Err(std::size_t port, const std::string& text);
  void SetProgress(std::size_t port, int position);
  // The socket's state in place of its progress line; empty while its chip
  // runs, when the progress shows.
  void SetState(std::size_t port, const std::string& state);
  // Takes the progress lines off the screen, before a summary or a prompt.
  void ClearProgress();

 private:
  struct PortState {
    std::string name;
    std::string message;
    int percent = 0;
    ProgressText progress;  // the window's text: "45% — 2:10"
    std::string text;
    std::string state;
  };

  void Line(std::ostream& stream, std::size_t port, const std::string& text);
  void DrawProgress();
  std::string ProgressLine(const PortState& state) const;

  std::ostream& m_out;
  std::ostream& m_err;
  std::vector<PortState> m_ports;
  int m_columns;
  std::size_t m_nameWidth = 0;
  std::size_t m_linesShown = 0;
};

// One chip's engine view on a PortConsole.
class PortView : public EngineView {
 public:
  PortView(PortConsole& console, std::size_t port) : m_console(console), m_port(port) {}

  void SetMessage(const std::string& text) override { m_console.Out(m_port, text); }
  void SetProgress(int position) override { m_console.SetProgress(m_port, position); }
  void ShowMessage(const std::string& text) override { m_console.Out(m_port, text); }
  void ShowError(const std::string& text) override { m_console.Err(m_port, text); }
  void RefreshGrid() override {}

 private:
  PortConsole& m_console;
  std::size_t m_port;
};

// The number of characters (code points) of UTF-8 text: its width on a
// terminal for the texts this tool prints.
std::size_t TextWidth(const std::string& utf8);
// `utf8` cut to at most `width` characters, never inside one.
std::string CutToWidth(const std::string& utf8, std::size_t width);

}  // namespace yelk::cli
