// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_shift.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "cli/cli_errors.h"
#include "cli/port_console.h"
#include "cli/round_summary.h"
#include "common/number_text.h"
#include "common/stderr_lines.h"
#include "common/texts.h"
#include "link/stop_signals.h"
#include "production/production_errors.h"
#include "production/socket_shift.h"

namespace yelk::cli {

namespace {

using production::SocketState;

constexpr int DefaultColumns = 80;

// 0 when stderr is no terminal: no state lines then, a line per change.
int TerminalColumns() {
  if (isatty(STDERR_FILENO) != 1) return 0;
  winsize size{};
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : DefaultColumns;
}

const char* StateWord(SocketState state) {
  switch (state) {
    case SocketState::WaitingForChip: return text::CliSocketWaiting;
    case SocketState::Running: return text::CliSocketRunning;
    case SocketState::TakeOut: return text::CliSocketTakeOut;
    case SocketState::WaitingForDatabase: return text::CliSocketWaitingDb;
    case SocketState::NoPort: return text::CliSocketNoPort;
    case SocketState::Closed: break;
  }
  return text::CliSocketClosed;
}

const char* OutcomeWord(production::ChipOutcome outcome) {
  switch (outcome) {
    case production::ChipOutcome::Passed: return text::CliChipOk;
    case production::ChipOutcome::Unverified: return text::CliChipUnverified;
    case production::ChipOutcome::Failed: return text::CliChipFailed;
    case production::ChipOutcome::Stopped: break;
  }
  return text::CliChipStopped;
}

std::string ChipLine(const ChipSummary& chip) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, ", %.1f s: ", chip.seconds);
  std::string line = OutcomeWord(production::OutcomeOf(chip));
  if (chip.serial) line += text::CliChipSerial + std::to_string(*chip.serial);
  return line + seconds + chip.result;
}

// The shift on a console: the sockets' states in place of their progress
// lines on a terminal, else a line on stderr as each changes (a script can
// wait for "waiting for a chip").
class ConsoleShiftView : public production::SocketView {
 public:
  explicit ConsoleShiftView(const std::vector<std::string>& ports)
      : m_columns(TerminalColumns()), m_console(std::cout, std::cerr, ports, m_columns) {
    for (std::size_t port = 0; port < ports.size(); ++port)
      m_views.push_back(std::make_unique<PortView>(m_console, port));
  }

  void SocketChanged(std::size_t port, SocketState state, const std::string& detail) override {
    std::string shown = StateWord(state);
    if (state != SocketState::TakeOut && !detail.empty()) shown += ": " + detail;
    if (m_columns > 0) return m_console.SetState(port, state == SocketState::Running ? std::string() : shown);
    m_console.Err(port, shown);
  }
  EngineView& ChipView(std::size_t port) override { return *m_views[port]; }
  TracingPort::LineSink Trace(std::size_t port) override {
    return [this, port](const std::string& line) { m_console.Err(port, line); };
  }
  TracingPort::LineSink DatabaseTrace() override {
    return [](const std::string& line) { WriteStderrLine(line); };
  }
  void ChipStarted(std::size_t, std::optional<std::uint64_t>) override {}
  // A chip the log could not keep is said whole on stderr too.
  void ChipEnded(std::size_t port, const ChipSummary& chip) override {
    m_console.Out(port, ChipLine(chip));
    if (chip.notLogged) m_console.Err(port, production::NotLoggedLine(chip));
  }
  void ChipNote(std::size_t port, const std::string& text) override { m_console.Err(port, text); }
  void ShiftEnded(const production::ShiftReport& report) override {
    m_console.ClearProgress();
    for (const std::string& problem : report.problems) std::cerr << problem << std::endl;
    m_counts.Add(report.chips);
  }
  const ChipCounts& Counts() const { return m_counts; }
  void Notice(NoticeKind, const std::string& line) override {
    m_console.ClearProgress();
    std::cerr << line << std::endl;
  }
  void DatabaseChanged(const DatabaseStatus&) override {}

 private:
  int m_columns;
  PortConsole m_console;
  std::vector<std::unique_ptr<PortView>> m_views;
  ChipCounts m_counts;
};

// q and Enter, or the end of the input: no new chips.
class InputEnd {
 public:
  explicit InputEnd(std::function<void()> ended)
      : m_ended(std::move(ended)), m_notifier(STDIN_FILENO, QSocketNotifier::Read) {
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { Read(); });
  }

 private:
  void Read() {
    char chunk[256];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n > 0) m_line.append(chunk, std::size_t(n));
    bool end = n <= 0;
    for (std::size_t at; !end && (at = m_line.find('\n')) != std::string::npos; m_line.erase(0, at + 1)) {
      std::string line = m_line.substr(0, at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      end = line == "q" || line == "Q";
    }
    if (!end) return;
    m_notifier.setEnabled(false);
    m_ended();
  }

  std::function<void()> m_ended;
  QSocketNotifier m_notifier;
  std::string m_line;
};

// Why the shift stopped taking chips was said when it did: the status alone
// says it again, as the refusal of a round would.
int RefusedStatus(const std::exception_ptr& refused) {
  try {
    std::rethrow_exception(refused);
  } catch (const production::UsageError&) {
    return ExitUsage;
  } catch (const production::FileError&) {
    return ExitFile;
  } catch (...) {
    return ExitFailure;
  }
}

int Status(const production::ShiftOutcome& outcome) {
  if (outcome.recordsFailed || outcome.setAside) return ExitFile;
  return outcome.failed > 0 || outcome.interrupted ? ExitFailure : ExitOk;
}

}  // namespace

int RunShift(const ProductionOptions& options, ChipJob job) {
  ConsoleShiftView view(options.ports);
  production::SocketShift shift(options, std::move(job), view, &StopSignals::Requested);
  // As for rounds: Ctrl-C, SIGTERM and the terminal's SIGHUP stop every chip
  // and record it; a second one ends at once, the log already written.
  StopSignals stop([&shift] { shift.Stop(); });
  StopSignals::SetQuickExitStatus(ExitFailure);
  std::optional<production::ShiftOutcome> outcome;
  QEventLoop loop;
  InputEnd input([&shift] {
    std::cerr << text::CliShiftStopsTaking << std::endl;
    shift.StopTaking();
  });
  std::cerr << text::CliShiftStarted << std::endl;
  shift.Start([&](const production::ShiftOutcome& ended) {
    outcome = ended;
    loop.quit();
  });
  if (!outcome) loop.exec();
  std::cout << text::CliTotalChips << view.Counts().Text() << std::endl;
  if (outcome->refused) return RefusedStatus(outcome->refused);
  return Status(*outcome);
}

}  // namespace yelk::cli
