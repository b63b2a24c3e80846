// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operation engine: program, verify, erase, blank check and execute over
// the serial boot loader, with abort, retries and the reply time-out.
//
// It is a state machine driven by events. Each entry point does one step and
// returns: a command sends its first frame and arms the reply timer; every
// received reply either sends the next frame or ends the operation with a
// message. It never waits, sleeps or prints; the port, the timer and the view
// are seams (engine_seams.h). Program and verify take a copy of the image and
// of the chip's size as they start and send from it: a change to the image
// during a run is for the next run, so the chip never ends up holding, or
// being compared with, a mix of two images.
//
// Entry points may be called in any order at any time, one at a time, on one
// thread. They are named for what they do; the main window's commands
// (ProgramCommand, VerifyCommand, ...) forward to them.
//
// One frame and its reply at a time on the line: a command given while the
// reply to an earlier frame is still due ends the running operation as Abort
// does and waits until that reply is all in (or its time-out), so that no
// byte of it is taken for the new command's reply (engine_waiting_command.cpp).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/memory_image.h"
#include "link/engine_seams.h"
#include "link/frame.h"

namespace yelk {

inline constexpr std::uint32_t ResendLimit = 100;   // status 3 and bad short replies in a row
inline constexpr std::uint32_t BadFullReplyLimit = 20;
inline constexpr int ProgressFull = 1000;           // the progress bar's range is 0..1000

// How an operation ended, for callers that drive the engine without a window
// (the command-line tool). The message line carries the details.
enum class OperationOutcome {
  Success,  // "Układ zaprogramowany.", "Wynik sprawdzenia pozytywny.",
            // "Układ skasowany." or "Pamięć układu czysta."
  Failure,  // any other ending: a failure message, time-out, abort, a failure
            // limit, the counters report (status 6), a lost port
  Stalled,  // an operation is still running but nothing will move it on: the
            // timer is off and no frame is awaited (a status that matches no
            // rule, a short reply while erasing, a send the port refused).
            // Only abort or a new command ends it.
};

// Engine modes (`OperationMode`).
enum EngineMode : std::uint8_t {
  ModeIdle = 0,
  ModeProgramming = 1,
  ModeErasing = 2,
  ModeBlankChecking = 3,
  ModeVerifying = 4,
};

class OperationEngine {
 public:
  // The engine keeps references to all four; they must outlive it. The timer
  // and the port are not touched until the first entry point runs.
  OperationEngine(LinkPort& port, ReplyTimer& timer, EngineView& view, const MemoryImage& image);

  // Commands. Each empties the receive queue, builds and sends its frame and
  // (except execute) arms the timer, replacing whatever ran before. While a
  // reply is still due the command first waits for it: its start message
  // shows at once, its frame goes out when the line is quiet.
  void Program();     // command 1
  void Verify();      // command 2
  void Erase();       // command 6
  void BlankCheck();  // command 9
  void Execute();     // command 7; no reply awaited, no timer
  void Abort();       // idle: drops a waiting command, else does nothing at all

  void BytesArrived();   // bytes have arrived on the port
  void ReplyTimedOut();  // the reply countdown ran out
  // The port has gone (adapter pulled; `device` is its name): no reply can
  // come and nothing more is sent. A running operation ends at once, and a
  // command waiting for the line is dropped, both saying that the port was
  // lost; the timer stops in any case, so no time-out blames the chip later.
  // With nothing running or waiting the message line stays as it was. The
  // one entry point that may also be called from inside the port's WriteBuf,
  // by a port that finds itself gone as it writes: that frame counts as
  // never sent.
  void PortLost(const std::string& device);
  // The port was closed on purpose (the user is choosing another): as
  // PortLost, the message line saying `message`.
  void PortClosed(const std::string& message);

  // Called as the very last action of an entry point whose step ended a
  // running operation (OperationMode was not 0 when the step began), or that
  // left one stalled. The listener may call entry points (e.g. start the next
  // command). Endings handled while idle (a late reply after a time-out) are
  // not reported. A stalled run is reported again by every later step that
  // leaves it stalled. Execute is not reported: it is complete when Execute
  // returns. A send the port refuses shows the error box through the view.
  void SetOperationEndedListener(std::function<void(OperationOutcome)> listener);

  // A cap on where the program and verify runs started from now on end:
  // after the block holding `lastAddress` (itself capped at the LastAddress
  // of the chip the run began with), and the progress bar counts to there.
  // Unset, the default, a run covers the whole chip. The command line ends a
  // run after the image's last data block (run_extent.h): FF leaves a flash
  // cell as it is.
  void SetRunAddressCap(std::optional<std::uint32_t> lastAddress) { runAddressCap_ = lastAddress; }
  // On: program and verify runs end after the last block of their image
  // snapshot that holds data (run_extent.h), within any last address above.
  // The window's "Tylko bloki z danymi"; off by default.
  void SetRunToImageData(bool on) { runToImageData_ = on; }

  // Engine state, all zero at construction.
  std::uint8_t OperationMode() const { return mode_; }
  std::uint32_t TransferAddress() const { return transferAddress_; }
  std::uint32_t ErrorCount() const { return errorCount_; }
  std::uint8_t ReplyStatus() const { return replyStatus_; }
  std::uint32_t StatusTaken() const { return statusTaken_; }
  bool AbortRequested() const { return abortRequested_; }
  const TxFrameBytes& TxFrame() const { return txFrame_; }
  std::uint32_t ReplyAddress() const { return replyAddress_; }
  // A command given while a reply was due, not yet sent.
  bool CommandWaiting() const { return waitingCommand_ != nullptr; }
  // A frame is out and its reply not yet in: an operation is on the line.
  bool ReplyDue() const { return replyDue_; }

 private:
  using Ending = std::optional<OperationOutcome>;
  // What distinguishes the five commands; everything else they share.
  struct CommandStart {
    // FirstBlock: the image's first block, TransferAddress 128 (program, verify).
    // Untouched: data field and TransferAddress as they were (erase, blank check).
    // Rewind: data field as it was, TransferAddress 0 (execute).
    enum class Data { FirstBlock, Untouched, Rewind };
    enum class Bar { Start, Unchanged, Zero };
    std::uint8_t code;
    std::uint8_t mode;
    Data data;
    Bar bar;
    const char* message;
    bool armsTimer;
  };

  void Give(const CommandStart& command);
  void StartCommand(const CommandStart& command);
  void CountSkippedReply(std::size_t waiting);
  void StartWaitingCommand();
  bool DropWaitingCommand();
  void TakeRunSnapshot();
  void CopyBlock(std::uint32_t address);
  bool SendFrame();
  void ReadBody(std::size_t waiting);

  Ending HandleFullReply(std::size_t waiting);
  bool StatusHasRule(std::uint8_t status) const;
  Ending ActOnStatus();
  Ending OutsideChip();
  Ending BadFullReply();
  Ending HandleShortReply(std::size_t waiting);
  Ending BadShortReply();
  Ending PlaceNextBlock(bool acceptedByShortReply);
  Ending TooManyErrors();
  Ending ShowCounters();

  // How an ending leaves the progress bar. Erase and blank check never move
  // it, and their own results leave it where it stood; so does the counters
  // report. Every other ending takes it back to zero.
  enum class EndBar { Zero, Kept };
  // The one way an operation ends: the engine goes idle, the bar goes to
  // zero or stays, the message line says how it ended (no message: the line
  // stays as it was, the counters report speaks in boxes) and the reply
  // timer stops. Returns the outcome for Settle to report.
  Ending EndOperation(OperationOutcome outcome, const std::optional<std::string>& message, EndBar bar);

  void SetRunningProgress();
  void Settle(bool wasRunning, Ending ending);

  LinkPort& port_;
  ReplyTimer& timer_;
  EngineView& view_;
  const MemoryImage& image_;
  // The image and its chip's last address as the running program or verify
  // began; filled at its start, so an engine that never runs one costs none.
  std::vector<std::uint8_t> runBuffer_;
  std::uint32_t runChipLastAddress_ = 0;
  std::uint32_t runEndAddress_ = 0;  // the last address the running program or verify sends
  std::function<void(OperationOutcome)> listener_;

  std::uint8_t mode_ = ModeIdle;
  std::uint32_t transferAddress_ = 0;
  std::uint32_t errorCount_ = 0;
  std::uint8_t replyStatus_ = 0;
  std::uint32_t statusTaken_ = 0;
  bool abortRequested_ = false;
  TxFrameBytes txFrame_{};
  std::array<std::uint8_t, ReplyBodyBufferSize> replyBody_{};
  std::uint32_t replyAddress_ = 0;
  std::optional<std::uint32_t> runAddressCap_;  // SetRunAddressCap's, for runs still to start
  bool runToImageData_ = false;
  // The line: whether a reply is due, the body that follows the status byte
  // taken last, and the command waiting for the line to be quiet (one of the
  // commands' fixed starts).
  bool replyDue_ = false;
  std::size_t bodyDue_ = FullReplyBodySize;
  const CommandStart* waitingCommand_ = nullptr;
  bool sending_ = false;  // inside the port's WriteBuf; PortLost clears it
};

}  // namespace yelk
