// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_rounds.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <csignal>
#include <iostream>
#include <memory>

#include "cli/cli_errors.h"
#include "cli/console_shift.h"
#include "cli/round_output.h"
#include "cli/round_prompt.h"
#include "cli/round_summary.h"
#include "common/number_text.h"
#include "common/stderr_lines.h"
#include "common/texts.h"
#include "link/stop_signals.h"
#include "production/database/database_thread.h"

namespace yelk::cli {

namespace {

std::unique_ptr<QCoreApplication> EventLoopApp() {
  if (QCoreApplication::instance()) return nullptr;
  static int argc = 1;
  static char name[] = "yelkisp-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

// The rounds on a terminal: each round's lines through a RoundOutput, the
// table after it whenever the run is more than one plain chip.
class ConsoleRoundView : public RoundView {
 public:
  ConsoleRoundView(std::vector<std::string> ports, bool summary) : m_ports(std::move(ports)), m_summary(summary) {}

  void RoundStarted(int) override { m_output = std::make_unique<RoundOutput>(m_ports); }
  EngineView& ChipView(std::size_t port) override { return m_output->View(port); }
  TracingPort::LineSink Trace(std::size_t port) override { return m_output->Trace(port); }
  TracingPort::LineSink DatabaseTrace() override {
    return [](const std::string& line) { WriteStderrLine(line); };
  }
  void PortOpened(std::size_t, const std::string&) override {}
  void ChipStarted(std::size_t, std::optional<std::uint64_t>) override {}
  // A chip the log could not keep is said at once, whole, on stderr.
  void ChipEnded(std::size_t, const ChipSummary& chip) override {
    if (!chip.notLogged) return;
    m_output->Finish();
    std::cerr << NotLoggedLine(chip) << std::endl;
  }
  void ChipNote(std::size_t port, const std::string& text) override { m_output->Error(port, text); }
  void RoundEnded(const RoundReport& report) override {
    m_output->Finish();
    for (const std::string& problem : report.problems) WriteStderrLine(problem);
    if (m_summary) PrintSummary(std::cout, report.chips);
    m_totals.Add(report.chips);
  }
  void Notice(NoticeKind, const std::string& line) override { WriteStderrLine(line); }
  void DatabaseChanged(const DatabaseStatus&) override {}
  const RoundTotals& Totals() const { return m_totals; }

 private:
  std::vector<std::string> m_ports;
  bool m_summary;
  std::unique_ptr<RoundOutput> m_output;
  RoundTotals m_totals;
};

// One round, waited for in an event loop.
RoundOutcome RunRound(Rounds& rounds) {
  QEventLoop loop;
  std::optional<RoundOutcome> outcome;
  rounds.Start([&](const RoundOutcome& ended) {
    outcome = ended;
    loop.quit();
  });
  if (!outcome) loop.exec();
  return *outcome;
}

// A database that went away between rounds (a restart) keeps the prompt:
// each Enter tries it again.
bool NextRound(Rounds& rounds, int round) {
  std::string prompt = FormatMessage(text::CliRoundPrompt, round);
  for (;;) {
    const RoundAnswer answer = AskForNextRound(std::cerr, prompt);
    if (isatty(STDIN_FILENO) != 1) std::cerr << '\n';
    if (answer != RoundAnswer::NextRound) return false;
    const std::string problem = rounds.ReopenDatabase();
    if (problem.empty()) return true;
    std::cerr << problem << std::endl;
    prompt = text::CliDbDownAtPrompt;
  }
}

// Round after round until the operator, a signal or a failure ends them.
int RoundAfterRound(const ProductionOptions& options, Rounds& rounds) {
  // Results set aside for the operator to look at end the run with 3.
  const auto ending = [&rounds](int status) { return rounds.ResultsSetAside() ? int(ExitFile) : status; };
  int status = ExitOk;
  for (int round = 1;; ++round) {
    const RoundOutcome result = RunRound(rounds);
    if (!result.allOk) status = ExitFailure;
    if (result.recordsFailed) return ExitFile;
    if (result.interrupted) return ending(ExitFailure);
    if (!options.repeat || !NextRound(rounds, round)) return ending(StopSignals::Requested() ? ExitFailure : status);
  }
}

// However a --repeat run ends, it ends with the count over its rounds.
int RunRounds(const ProductionOptions& options, ChipJob job) {
  const bool summary = options.ports.size() > 1 || options.repeat || options.serialField;
  ConsoleRoundView view(options.ports, summary);
  // Ctrl-C, SIGTERM and the terminal's SIGHUP stop every chip and record it;
  // a second one ends at once, the log already written. Heard from before
  // the rounds are made: the database's connection is waited for then.
  Rounds* made = nullptr;
  StopSignals stop([&made] {
    if (made) made->Stop();
  });
  StopSignals::SetQuickExitStatus(ExitFailure);
  Rounds rounds(options, std::move(job), view, &StopSignals::Requested);
  made = &rounds;
  // The rounds' total however the run ends, a round that could not start too.
  int status = ExitOk;
  try {
    status = RoundAfterRound(options, rounds);
  } catch (...) {
    if (options.repeat) view.Totals().Print(std::cout);
    throw;
  }
  if (options.repeat) view.Totals().Print(std::cout);
  return status;
}

}  // namespace

namespace {

// A reader of the output that goes away (`| head`, a log pipe that ends)
// must not end a round or a shift in the middle of a chip, its run cut
// short with no log line nor record: the output is lost, the chips and
// their records go on.
class OutputMayGoAway {
 public:
  OutputMayGoAway() : m_previous(std::signal(SIGPIPE, SIG_IGN)) {}
  ~OutputMayGoAway() { std::signal(SIGPIPE, m_previous); }
  OutputMayGoAway(const OutputMayGoAway&) = delete;
  OutputMayGoAway& operator=(const OutputMayGoAway&) = delete;

 private:
  void (*m_previous)(int);
};

}  // namespace

// A database thread left in a call that never returns (a frozen server)
// cannot be joined: with everything recorded in the log and the spool, the
// process leaves at once instead of in the usual clean-up, which would
// wait for it or tear down what it still uses.
int RunProduction(const ProductionOptions& options, ChipJob job) {
  const OutputMayGoAway output;
  const auto app = EventLoopApp();
  const int status = TranslateErrors(
      [&] { return options.autoStart ? RunShift(options, std::move(job)) : RunRounds(options, std::move(job)); });
  if (DatabaseThread::LeftBehind()) DatabaseThread::QuickExit(status);
  return status;
}

}  // namespace yelk::cli
