// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/production_run.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <iostream>
#include <optional>

#include "cli/cli_errors.h"
#include "production/database/database_results.h"
#include "production/database/database_thread.h"
#include "production/database/threaded_serials.h"
#include "production/chip_log.h"
#include "production/chip_session.h"
#include "production/result_sink.h"
#include "cli/round_output.h"
#include "cli/round_prompt.h"
#include "cli/round_summary.h"
#include "link/stop_signals.h"
#include "production/wake_batching.h"
#include "common/number_text.h"
#include "common/texts.h"
#include "image/image_sums.h"

namespace yelk::cli {

namespace {

std::unique_ptr<QCoreApplication> EventLoopApp() {
  if (QCoreApplication::instance()) return nullptr;
  static int argc = 1;
  static char name[] = "yelkisp-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

struct RoundResult {
  bool allOk = true;
  bool interrupted = false;
};

class Production {
 public:
  Production(const ProductionOptions& options, const ChipJob& job, std::optional<SerialPlan> serial,
             std::vector<std::unique_ptr<ResultSink>> sinks, DatabaseThread* database);
  int Run();

 private:
  RoundResult RunRound();
  std::vector<std::optional<std::uint64_t>> TakeSerials();
  void StampSerials(const std::vector<std::optional<std::uint64_t>>& serials);
  void StartAll(const std::vector<std::optional<std::uint64_t>>& serials);
  void Record(std::size_t port, std::optional<std::uint64_t> serial);
  std::optional<std::size_t> FewestBytesMissing() const;
  RoundResult Report(RoundOutput& output, const std::vector<std::optional<std::uint64_t>>& serials);
  bool NextRound(int round);
  int Ending(int status) const;

  const ProductionOptions& m_options;
  const ChipJob& m_job;
  std::optional<SerialPlan> m_serial;
  std::vector<std::unique_ptr<ResultSink>> m_sinks;
  std::vector<bool> m_sinkFailed;
  DatabaseThread* m_database;  // with --db: asked before each round after the first
  // A table is printed whenever the run is more than one plain chip.
  bool m_summary;
  std::vector<std::unique_ptr<ChipSession>> m_sessions;
  StopSignals m_stop;
};

Production::Production(const ProductionOptions& options, const ChipJob& job, std::optional<SerialPlan> serial,
                       std::vector<std::unique_ptr<ResultSink>> sinks, DatabaseThread* database)
    : m_options(options),
      m_job(job),
      m_serial(std::move(serial)),
      m_sinks(std::move(sinks)),
      m_sinkFailed(m_sinks.size(), false),
      m_database(database),
      m_summary(options.ports.size() > 1 || options.repeat || m_serial),
      m_stop([this] {
        for (auto& session : m_sessions) session->Interrupt();
      }) {}

int Production::Run() {
  int status = ExitOk;
  for (int round = 1;; ++round) {
    const RoundResult result = RunRound();
    if (!result.allOk) status = ExitFailure;
    if (std::find(m_sinkFailed.begin(), m_sinkFailed.end(), true) != m_sinkFailed.end()) return ExitFile;
    if (result.interrupted) return Ending(ExitFailure);
    if (!m_options.repeat || !NextRound(round)) return Ending(StopSignals::Requested() ? ExitFailure : status);
  }
}

// Results set aside for the operator to look at end the run with 3.
int Production::Ending(int status) const {
  for (const auto& sink : m_sinks)
    if (sink->SetAside()) return ExitFile;
  return status;
}

// The ports are opened first; numbers are reserved for the chips whose port
// opened, and stamped into their images, before any byte is sent.
RoundResult Production::RunRound() {
  RoundOutput output(m_options.ports);
  for (std::size_t port = 0; port < m_options.ports.size(); ++port) {
    m_sessions.push_back(std::make_unique<ChipSession>(m_options.ports[port],
                                                       std::make_unique<MemoryImage>(m_job.image), output.View(port),
                                                       m_options.trace ? output.Trace(port) : nullptr));
    m_sessions.back()->Open();
  }
  const auto serials = TakeSerials();
  StampSerials(serials);
  StartAll(serials);
  const RoundResult result = Report(output, serials);
  m_sessions.clear();
  return result;
}

// A crash from here on skips the round's numbers, never hands them out twice.
std::vector<std::optional<std::uint64_t>> Production::TakeSerials() {
  std::vector<std::optional<std::uint64_t>> serials(m_sessions.size());
  if (!m_serial) return serials;
  const auto opened = std::size_t(std::count_if(m_sessions.begin(), m_sessions.end(),
                                                [](const auto& session) { return session->IsOpen(); }));
  if (opened == 0) return serials;
  std::uint64_t next = m_serial->source->Reserve(m_serial->field, opened);
  for (std::size_t port = 0; port < serials.size(); ++port)
    if (m_sessions[port]->IsOpen()) serials[port] = next++;
  return serials;
}

void Production::StampSerials(const std::vector<std::optional<std::uint64_t>>& serials) {
  for (std::size_t port = 0; port < serials.size(); ++port)
    if (serials[port] && !StampSerial(m_serial->field, *serials[port], m_sessions[port]->Image()))
      m_sessions[port]->Refuse(text::CliSerialNotStamped + std::to_string(*serials[port]));
}

// Every chip starts before the loop runs; the loop ends when the last one
// has ended, however many of them ended while starting. One port keeps the
// loop as it always was: a wake for every byte costs one chip little.
void Production::StartAll(const std::vector<std::optional<std::uint64_t>>& serials) {
  if (StopSignals::Requested()) return;
  QEventLoop loop;
  std::size_t ended = 0;
  for (std::size_t port = 0; port < m_sessions.size(); ++port) {
    m_sessions[port]->Start(m_job.steps, [&, port] {
      Record(port, serials[port]);
      if (++ended == m_sessions.size()) loop.quit();
    });
  }
  std::optional<WakeBatching> batching;
  if (m_sessions.size() > 1) batching.emplace([this] { return FewestBytesMissing(); });
  if (ended < m_sessions.size()) loop.exec();
}

std::optional<std::size_t> Production::FewestBytesMissing() const {
  std::optional<std::size_t> fewest;
  for (const auto& session : m_sessions)
    if (const auto missing = session->ReplyBytesMissing()) fewest = std::min(fewest.value_or(*missing), *missing);
  return fewest;
}

void Production::Record(std::size_t port, std::optional<std::uint64_t> serial) {
  if (m_sinks.empty()) return;
  const ChipSession& session = *m_sessions[port];
  ChipRecord record{std::chrono::system_clock::now(),
                    m_options.ports[port],
                    DeviceAt(session.Image().DeviceIndex).name,
                    m_job.file,
                    ComputeImageSums(session.Image()),
                    serial,
                    {},
                    session.Succeeded(),
                    session.Result(),
                    session.Seconds()};
  record.steps = session.StepsStarted();
  for (std::size_t sink = 0; sink < m_sinks.size(); ++sink)
    if (!m_sinks[sink]->Put(record)) m_sinkFailed[sink] = true;
}

RoundResult Production::Report(RoundOutput& output, const std::vector<std::optional<std::uint64_t>>& serials) {
  RoundResult result;
  std::vector<ChipSummary> rows;
  for (std::size_t port = 0; port < m_sessions.size(); ++port) {
    const ChipSession& session = *m_sessions[port];
    result.allOk = result.allOk && session.Succeeded();
    if (session.Interrupted()) output.Error(port, text::CliStoppedDuring + session.StoppedAt());
    rows.push_back({m_options.ports[port], serials[port], session.Succeeded(), session.Result(), session.Seconds()});
  }
  output.Finish();
  for (std::size_t sink = 0; sink < m_sinks.size(); ++sink)
    if (!m_sinks[sink]->Finish()) m_sinkFailed[sink] = true;
  result.interrupted = StopSignals::Requested();
  for (std::size_t sink = 0; sink < m_sinks.size(); ++sink)
    if (m_sinkFailed[sink]) std::cerr << m_sinks[sink]->Problem() << std::endl;
  if (m_summary) PrintSummary(std::cout, rows);
  return result;
}

// A database that went away between rounds (a restart) keeps the prompt:
// each Enter tries it again.
bool Production::NextRound(int round) {
  std::string prompt = FormatMessage(text::CliRoundPrompt, round);
  for (;;) {
    const RoundAnswer answer = AskForNextRound(std::cerr, prompt);
    if (isatty(STDIN_FILENO) != 1) std::cerr << '\n';
    if (answer != RoundAnswer::NextRound) return false;
    const std::string problem = m_database ? m_database->Reopen() : std::string();
    if (problem.empty()) return true;
    std::cerr << problem << std::endl;
    prompt = text::CliDbDownAtPrompt;
  }
}

void Notice(const std::string& line) { std::cerr << line << std::endl; }

// The database is reached, its spool delivered and its rights checked before
// any port is opened; so is the log opened. The log comes first among the
// sinks: a chip's line is on the disk before its row is tried.
int RunRounds(const ProductionOptions& options, const ChipJob& job) {
  std::optional<SerialPlan> serial = PlanSerials(options, job.image);
  std::unique_ptr<DatabaseThread> database;
  std::vector<std::unique_ptr<ResultSink>> sinks;
  if (options.log) sinks.push_back(std::make_unique<ChipLog>(*options.log));
  if (options.db) {
    database = std::make_unique<DatabaseThread>(ParseDatabaseTarget(*options.db), options.trace, Notice);
    if (serial && !serial->source)
      serial->source = std::make_unique<ThreadedSerials>(*database, options.serialName, options.serialStart);
    sinks.push_back(std::make_unique<DatabaseResults>(*database, options.station, Notice));
  }
  Production production(options, job, std::move(serial), std::move(sinks), database.get());
  return production.Run();
}

}  // namespace

// A database thread left in a call that never returns (a frozen server)
// cannot be joined: with everything recorded in the log and the spool, the
// process leaves at once instead of in the usual clean-up, which would
// wait for it or tear down what it still uses.
int RunProduction(const ProductionOptions& options, const ChipJob& job) {
  const auto app = EventLoopApp();
  const int status = TranslateErrors([&] { return RunRounds(options, job); });
  if (DatabaseThread::LeftBehind()) DatabaseThread::QuickExit(status);
  return status;
}

}  // namespace yelk::cli
