// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One chip's run: its own port, reply timer, engine and image copy, driven
// by events. Start opens the port and gives the first step's command; each
// step's end, reported by the engine, starts the next one, so that many
// sessions share one event loop and none of them waits for another.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/phrase.h"
#include "image/memory_image.h"
#include "link/engine.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "production/chip_steps.h"
#include "production/tracing_port.h"

namespace yelk::production {

// Passes everything on to the chip's view and remembers the message line and
// the progress, to say where a stopped chip was.
class WatchedView : public EngineView {
 public:
  explicit WatchedView(EngineView& inner) : m_inner(inner) {}

  void SetMessage(const std::string& text) override;
  void SetProgress(int position) override;
  void ShowMessage(const std::string& text) override { m_inner.ShowMessage(text); }
  void ShowError(const std::string& text) override { m_inner.ShowError(text); }
  void RefreshGrid() override {}

  const std::string& Message() const { return m_message; }
  int Progress() const { return m_progress; }

 private:
  EngineView& m_inner;
  std::string m_message;
  int m_progress = 0;
};

class ChipSession {
 public:
  // `view` shows this chip's messages; `trace`, when set, gets --trace lines.
  // The QCoreApplication must exist.
  ChipSession(std::string port, std::unique_ptr<MemoryImage> image, EngineView& view,
              TracingPort::LineSink trace);
  ~ChipSession();
  ChipSession(const ChipSession&) = delete;
  ChipSession& operator=(const ChipSession&) = delete;

  // Opens the port (COM1..COM4, any case, or a device path); false when it
  // cannot be opened, which Start then reports as the chip's end.
  bool Open();
  bool IsOpen() const { return m_openError.shown.empty(); }
  // Before Start: the chip takes no part in the round. Its port is closed
  // and Start reports `reason` as the chip's end, sending nothing.
  void Refuse(const text::Message& reason);
  // Why the port did not open; empty when it did.
  const std::string& OpenError() const { return m_openError.shown; }
  // Runs the steps in order until one does not succeed. `ended` is called
  // once, when the run is over, which may be before Start returns (a port
  // that could not be opened).
  void Start(std::vector<ChipStep> steps, std::function<void()> ended);
  // Stops the run (Ctrl-C) through the engine's abort and remembers where
  // the chip was.
  void Interrupt();

  bool Ended() const { return m_ended; }
  bool Succeeded() const { return m_succeeded; }
  // Interrupt ended the run before it ended by itself.
  bool Interrupted() const { return m_interrupted; }
  // A program step and a verify step ran to their ends without an error:
  // the verify read back what was written.
  bool Programmed() const { return m_programmed; }
  bool Verified() const { return m_verified; }
  // The last message of the run: the engine's, or why the tool ended it;
  // as the chip's reader saw it, and as the log and the database keep it.
  const std::string& Result() const { return m_result.shown; }
  const std::string& RecordedResult() const { return m_result.recorded; }
  // "Programowanie... 42%": where an interrupted chip was.
  const std::string& StoppedAt() const { return m_stoppedAt; }
  double Seconds() const { return m_seconds; }
  // The steps that were started, by the log's names: the last one ended the
  // chip ("erase", "program" for a chip stopped while programming).
  const std::vector<std::string>& StepsStarted() const { return m_stepNames; }
  // While a reply is part way in: how many of its bytes have not come yet.
  std::optional<std::size_t> ReplyBytesMissing();
  const MemoryImage& Image() const { return *m_image; }
  // Before Start: the image to put the chip's serial number into.
  MemoryImage& Image() { return *m_image; }

 private:
  void OpenPort();
  void RunStep(std::size_t index);
  void Execute();
  void OnOperationEnded(OperationOutcome outcome);
  void OnPortLost();
  text::Message FailureResult();
  std::string FrameLabel() const;
  void EndWithError(const text::Message& text);
  void End(bool succeeded, const text::Message& result);

  std::string m_portName;
  std::unique_ptr<MemoryImage> m_image;
  SerialComm m_port;
  QtReplyTimer m_timer;
  WatchedView m_view;
  std::unique_ptr<TracingPort> m_trace;
  OperationEngine m_engine;

  std::vector<ChipStep> m_steps;
  std::size_t m_step = 0;
  std::function<void()> m_endedListener;
  std::chrono::steady_clock::time_point m_started;
  bool m_running = false;  // a step's command is out, its end not yet reported
  bool m_portLost = false;
  bool m_ended = false;
  bool m_succeeded = false;
  bool m_interrupted = false;
  bool m_programmed = false;
  bool m_verified = false;
  text::Message m_result;
  text::Message m_openError;
  std::string m_stoppedAt;
  std::vector<std::string> m_stepsRun;  // "erase", "program 00000–007FF", ...
  std::vector<std::string> m_stepNames;
  double m_seconds = 0;
};

}  // namespace yelk::production
