// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rounds of a chip command on every port at once: each port is a socket
// (ProductionSocket, as in a shift) that waits for Start instead of asking
// for its chip; every socket takes its chip at Start, the numbers of the
// chips whose port opened are reserved in one batch and stamped before any
// byte is sent, and each chip's result is recorded (log, database) as it
// ends. The round ends when every socket has settled after its chip. A
// round is started and reports its end through a callback, so that a face
// drives it without a loop of its own: the command line waits in an event
// loop and asks at a prompt, the station's window answers its Start button.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/memory_image.h"
#include "production/chip_steps.h"
#include "production/database/database_seam.h"
#include "production/round_view.h"
#include "production/run_options.h"

namespace yelk::production {

class DatabaseThread;
class ProductionSocket;
class ResultSink;
class WakeBatching;

struct ChipJob {
  MemoryImage image;                // each chip gets its own copy
  std::optional<std::string> file;  // the file loaded into it, for the log
  std::vector<ChipStep> steps;
};

// How a round ended.
struct RoundOutcome {
  bool allOk = true;         // every chip succeeded
  bool interrupted = false;  // Stop was asked for
  bool recordsFailed = false;  // a result could not be recorded where asked
};

// What the operator is shown of a chip the log could not keep, so that its
// result lives on screen and on stderr, not only in memory:
// "yelkisp-cli: not in the log: COM1, serial 41: Układ zaprogramowany.".
std::string NotLoggedLine(const ChipSummary& chip);

class Rounds {
 public:
  // Checks the serial numbers, opens the log and reaches the database
  // (delivering what earlier runs spooled) before any port is opened.
  // Throws UsageError, FileError or DatabaseError. The thread that makes
  // the object runs its rounds; it needs an event loop. `stopProbe`, when
  // given, says a stop was asked for: it ends a wait for a serial file's
  // lock or the database (from another thread: it must be safe to call from
  // any), and is asked before a round's chips start (a stop signal that came
  // while the numbers were reserved, before the event loop ran).
  // `databaseSeam` is for the tests (DatabaseSeam).
  Rounds(ProductionOptions options, ChipJob job, RoundView& view, std::function<bool()> stopProbe = {},
         DatabaseSeam databaseSeam = {});
  ~Rounds();
  Rounds(const Rounds&) = delete;
  Rounds& operator=(const Rounds&) = delete;

  // Checks that the log can take the round's lines, opens the ports,
  // reserves the numbers of the chips whose port opened, stamps them and
  // starts every chip. `ended` is called once, from the event loop, when
  // every chip has ended and its result is recorded.
  // Throws FileError for the log, and as a SerialSource does; no chip has
  // been touched then.
  void Start(std::function<void(const RoundOutcome&)> ended);
  // Stops every chip of the running round through the engine's abort.
  void Stop();
  bool Running() const { return m_running; }
  // Between rounds: the image of the next rounds (the window's at Start).
  void SetImage(const MemoryImage& image);
  const ProductionOptions& Options() const { return m_options; }
  DatabaseStatus Database() const;
  // Rows the database refused were set aside for the operator to look at:
  // the run goes on and ends with status 3.
  bool ResultsSetAside() const;
  // Between rounds: checks that the database answers, opening it again
  // after a restart; empty when it does (or there is none), else why not.
  std::string ReopenDatabase();

 private:
  void MakeSockets();
  std::vector<std::optional<std::uint64_t>> TakeSerials();
  void StartAll();
  void SkipAll();
  void ChipEnded(ProductionSocket& socket);
  void Record(std::size_t port);
  void Settled();
  void Report();
  bool StopAsked() const;

  ProductionOptions m_options;
  ChipJob m_job;
  RoundView& m_view;
  std::optional<SerialPlan> m_serial;
  std::unique_ptr<DatabaseThread> m_database;
  std::vector<std::unique_ptr<ResultSink>> m_sinks;
  std::vector<bool> m_sinkFailed;
  std::function<bool()> m_stopProbe;
  QObject m_events;  // the round's end is posted to the thread's loop through it
  std::vector<std::unique_ptr<ProductionSocket>> m_sockets;

  int m_round = 0;
  // This round's.
  bool m_running = false;  // from Start until its end is reported
  bool m_stopped = false;
  bool m_reportDue = false;
  std::size_t m_ended = 0;
  std::vector<std::optional<std::uint64_t>> m_serials;
  std::vector<ChipSummary> m_chips;  // each as it ended, in port order
  std::vector<std::string> m_notes;  // where a stopped chip was
  std::unique_ptr<WakeBatching> m_batching;
  std::function<void(const RoundOutcome&)> m_roundEnded;
};

}  // namespace yelk::production
