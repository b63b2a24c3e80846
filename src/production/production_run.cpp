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
#include "production/database/database_serials.h"
#include "production/database/floor_database.h"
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

// Runs one chip job on all the given ports at once, for a single round or, with repeat, round
// after round until the operator, a stop signal or a result that can't be recorded ends it.
// RunProduction prepares numbering, database and sinks and hands them to Production. Its RunRound
// opens a session per port, reserves and stamps the numbers, starts the chips and waits in an
// event loop while each end is recorded, then reports. Sessions, serials and table rows share one
// index, the port's place in the options. The event loop needs a Qt application, made here unless
// the process has one.
std::unique_ptr<QCoreApplication> EventLoopApp() {
  if (QCoreApplication::instance()) return nullptr;
  // Qt keeps references to argc and argv for as long as the application lives, so they are static
  // and outlast this call.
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
             std::vector<std::unique_ptr<ResultSink>> sinks);
  int Run();

 private:
  int RunRounds();
  RoundResult RunRound();
  std::vector<std::optional<std::uint64_t>> TakeSerials();
  void StampSerials(const std::vector<std::optional<std::uint64_t>>& serials);
  void StartAll(const std::vector<std::optional<std::uint64_t>>& serials);
  void Record(std::size_t port, std::optional<std::uint64_t> serial);
  std::optional<std::size_t> FewestBytesMissing() const;
  RoundResult Report(RoundOutput& output, const std::vector<std::optional<std::uint64_t>>& serials);
  bool NextRound(int round);

  // Options and job are held by reference, so the caller's objects must outlive the run.
  const ProductionOptions& m_options;
  const ChipJob& m_job;
  std::optional<SerialPlan> m_serial;
  std::vector<std::unique_ptr<ResultSink>> m_sinks;
  // One flag per sink, sized from m_sinks, which must therefore stay declared above it. A flag is
  // not cleared between rounds: one failed record ends the run after its round.
  std::vector<bool> m_sinkFailed;
  // A table is printed whenever the run is more than one plain chip.
  bool m_summary;
  std::vector<std::unique_ptr<ChipSession>> m_sessions;
  RoundTotals m_totals;
  // As the last member it is built after m_sessions and destroyed before it, so the list its
  // handler walks exists for its whole life.
  StopSignals m_stop;
};

Production::Production(const ProductionOptions& options, const ChipJob& job, std::optional<SerialPlan> serial,
                       std::vector<std::unique_ptr<ResultSink>> sinks)
    : m_options(options),
      m_job(job),
      m_serial(std::move(serial)),
      m_sinks(std::move(sinks)),
      m_sinkFailed(m_sinks.size(), false),
      m_summary(options.ports.size() > 1 || options.repeat || m_serial),
      m_stop([this] {
        // Between rounds the list is empty and nothing is interrupted here; the run then ends
        // through the StopSignals::Requested() checks.
        for (auto& session : m_sessions) session->Interrupt();
      }) {}

// However a --repeat run ends, it ends with the count over its rounds.
int Production::Run() {
  const int status = RunRounds();
  if (m_options.repeat) m_totals.Print(std::cout);
  return status;
}

int Production::RunRounds() {
  int status = ExitOk;
  for (int round = 1;; ++round) {
    const RoundResult result = RunRound();
    // A failure sticks: if round 1 has a bad chip and round 2 is all good, the run still returns
    // ExitFailure.
    if (!result.allOk) status = ExitFailure;
    // Checked before the interruption, so a lost record decides the exit status even when the
    // round was also stopped.
    if (std::find(m_sinkFailed.begin(), m_sinkFailed.end(), true) != m_sinkFailed.end()) return ExitFile;
    if (result.interrupted) return ExitFailure;
    // A stop that arrives during the prompt makes the run fail, though every finished round may
    // have been good.
    if (!m_options.repeat || !NextRound(round)) return StopSignals::Requested() ? ExitFailure : status;
  }
}

// The ports are opened first; numbers are reserved for the chips whose port
// opened, and stamped into their images, before any byte is sent.
RoundResult Production::RunRound() {
  RoundOutput output(m_options.ports);
  for (std::size_t port = 0; port < m_options.ports.size(); ++port) {
    // Each session owns a copy of the image, because stamping makes the images differ from chip to
    // chip.
    m_sessions.push_back(std::make_unique<ChipSession>(m_options.ports[port],
                                                       std::make_unique<MemoryImage>(m_job.image), output.View(port),
                                                       m_options.trace ? output.Trace(port) : nullptr));
    // A port that does not open keeps its session, so later ports do not shift to another index.
    m_sessions.back()->Open();
  }
  const auto serials = TakeSerials();
  StampSerials(serials);
  StartAll(serials);
  const RoundResult result = Report(output, serials);
  // The sessions were given views of the local output, so they go before it does. The next round
  // also relies on an empty list, since it appends from index 0.
  m_sessions.clear();
  return result;
}

// A crash from here on skips the round's numbers, never hands them out twice.
std::vector<std::optional<std::uint64_t>> Production::TakeSerials() {
  std::vector<std::optional<std::uint64_t>> serials(m_sessions.size());
  if (!m_serial) return serials;
  const auto opened = std::size_t(std::count_if(m_sessions.begin(), m_sessions.end(),
                                                [](const auto& session) { return session->IsOpen(); }));
  // Reserve must be asked for at least one number.
  if (opened == 0) return serials;
  std::uint64_t next = m_serial->source->Reserve(m_serial->field, opened);
  // Numbers go in port order without gaps. With three ports, the second not open and 41 as the
  // first number, the ports get 41, none and 42.
  for (std::size_t port = 0; port < serials.size(); ++port)
    if (m_sessions[port]->IsOpen()) serials[port] = next++;
  return serials;
}

void Production::StampSerials(const std::vector<std::optional<std::uint64_t>>& serials) {
  for (std::size_t port = 0; port < serials.size(); ++port)
    if (serials[port]) StampSerial(m_serial->field, *serials[port], m_sessions[port]->Image());
}

// Every chip starts before the loop runs; the loop ends when the last one
// has ended, however many of them ended while starting. One port keeps the
// loop as it always was: a wake for every byte costs one chip little.
void Production::StartAll(const std::vector<std::optional<std::uint64_t>>& serials) {
  // A stop during opening or reserving leaves every chip unstarted. Nothing is recorded, the
  // reserved numbers are skipped, and Report still runs.
  if (StopSignals::Requested()) return;
  QEventLoop loop;
  std::size_t ended = 0;
  for (std::size_t port = 0; port < m_sessions.size(); ++port) {
    // The callback may run inside Start. It holds loop and ended by reference, which works because
    // this function does not return before the last chip has ended; port is copied since the loop
    // variable changes.
    m_sessions[port]->Start(m_job.steps, [&, port] {
      Record(port, serials[port]);
      if (++ended == m_sessions.size()) loop.quit();
    });
  }
  std::optional<WakeBatching> batching;
  if (m_sessions.size() > 1) batching.emplace([this] { return FewestBytesMissing(); });
  // A quit() before exec() has no effect, so entering the loop after every chip has already ended
  // would wait forever.
  if (ended < m_sessions.size()) loop.exec();
}

// Takes the minimum over the sessions that report a count: 12, none and 5 give 5. The result is
// empty when no session reports one.
std::optional<std::size_t> Production::FewestBytesMissing() const {
  std::optional<std::size_t> fewest;
  for (const auto& session : m_sessions)
    if (const auto missing = session->ReplyBytesMissing()) fewest = std::min(fewest.value_or(*missing), *missing);
  return fewest;
}

void Production::Record(std::size_t port, std::optional<std::uint64_t> serial) {
  if (m_sinks.empty()) return;
  const ChipSession& session = *m_sessions[port];
  // Device and sums come from the session's own image, which carries its stamped number, and not
  // from the shared image in m_job.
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
  for (const ChipStep& step : m_job.steps) record.steps.push_back(step.name);
  // Every sink gets the record, even after another one has failed.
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
  // Asked of the signal and not of the sessions, so a stop before any chip started counts too.
  result.interrupted = StopSignals::Requested();
  for (std::size_t sink = 0; sink < m_sinks.size(); ++sink)
    if (m_sinkFailed[sink]) std::cerr << m_sinks[sink]->Problem() << std::endl;
  if (m_summary) PrintSummary(std::cout, rows);
  m_totals.Add(rows);
  return result;
}

bool Production::NextRound(int round) {
  const std::string prompt = FormatMessage(text::CliRoundPrompt, round);
  const RoundAnswer answer = AskForNextRound(std::cerr, prompt);
  // When input is not a terminal no Enter is echoed, so the prompt's line is ended here.
  if (isatty(STDIN_FILENO) != 1) std::cerr << '\n';
  return answer == RoundAnswer::NextRound;
}

}  // namespace

// The database is reached, its spool delivered and its rights checked before
// any port is opened; so is the log opened.
int RunProduction(const ProductionOptions& options, const ChipJob& job) {
  const auto app = EventLoopApp();
  std::optional<SerialPlan> serial = PlanSerials(options, job.image);
  // Declared before production, which takes over the sinks and the number source built on it and
  // is destroyed first.
  std::unique_ptr<FloorDatabase> database;
  std::vector<std::unique_ptr<ResultSink>> sinks;
  if (options.db) {
    database = std::make_unique<FloorDatabase>(ParseDatabaseTarget(*options.db), options.trace);
    if (serial && !serial->source)
      serial->source = std::make_unique<DatabaseSerials>(*database, options.serialName, options.serialStart);
    sinks.push_back(std::make_unique<DatabaseResults>(*database, options.station));
  }
  if (options.log) sinks.push_back(std::make_unique<ChipLog>(*options.log));
  Production production(options, job, std::move(serial), std::move(sinks));
  return production.Run();
}

}  // namespace yelk::cli
