// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/engine.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/texts.h"
#include "link/run_extent.h"

namespace yelk {

OperationEngine::OperationEngine(LinkPort& port, ReplyTimer& timer, EngineView& view,
                                 const MemoryImage& image)
    : port_(port), timer_(timer), view_(view), image_(image) {}

void OperationEngine::SetOperationEndedListener(std::function<void(OperationOutcome)> listener) {
  listener_ = std::move(listener);
}

// Each command's start is a constant of its own, so that a command waiting
// for the line is kept as a pointer to it.
void OperationEngine::Program() {
  static constexpr CommandStart start{CmdProgram, ModeProgramming, CommandStart::Data::FirstBlock,
                                      CommandStart::Bar::Start, text::Programming, true};
  Give(start);
}

void OperationEngine::Verify() {
  static constexpr CommandStart start{CmdVerify, ModeVerifying, CommandStart::Data::FirstBlock,
                                      CommandStart::Bar::Start, text::Verifying, true};
  Give(start);
}

void OperationEngine::Erase() {
  static constexpr CommandStart start{CmdErase, ModeErasing, CommandStart::Data::Untouched,
                                      CommandStart::Bar::Unchanged, text::Erasing, true};
  Give(start);
}

void OperationEngine::BlankCheck() {
  static constexpr CommandStart start{CmdBlankCheck, ModeBlankChecking, CommandStart::Data::Untouched,
                                      CommandStart::Bar::Unchanged, text::BlankChecking, true};
  Give(start);
}

void OperationEngine::Execute() {
  static constexpr CommandStart start{CmdExecute, ModeIdle, CommandStart::Data::Rewind, CommandStart::Bar::Zero,
                                      text::Ready, false};
  Give(start);
}

void OperationEngine::StartCommand(const CommandStart& command) {
  port_.ReadText();
  SetFrameHeader(txFrame_, command.code, 0);
  abortRequested_ = false;
  mode_ = command.mode;
  if (command.data == CommandStart::Data::FirstBlock) {
    TakeRunSnapshot();
    transferAddress_ = 0;
    CopyBlock(transferAddress_);
    transferAddress_ = BlockSize;
  } else if (command.data == CommandStart::Data::Rewind) {
    transferAddress_ = 0;
  }
  SealFrame(txFrame_);
  if (command.bar == CommandStart::Bar::Start) {
    // Unsigned integer arithmetic on purpose: 1 for 64 KiB, 0 for 128 KiB.
    std::uint32_t divisor = std::max<std::uint32_t>(runEndAddress_, 1);
    std::uint32_t start = transferAddress_ * ProgressFull / divisor;
    view_.SetProgress(static_cast<int>(std::min<std::uint32_t>(start, ProgressFull)));
  } else if (command.bar == CommandStart::Bar::Zero) {
    view_.SetProgress(0);
  }
  errorCount_ = 0;
  replyStatus_ = 0;
  statusTaken_ = 0;
  view_.SetMessage(command.message);
  if (SendFrame() && command.armsTimer) {
    timer_.SetInterval(ReplyTimeoutMs);
    timer_.SetEnabled(true);
  }
  Settle(false, std::nullopt);
}

void OperationEngine::Abort() {
  if (DropWaitingCommand()) return;
  if (mode_ == ModeIdle) return;
  abortRequested_ = true;
  replyStatus_ = 0;
  Settle(true, EndOperation(OperationOutcome::Failure, text::Aborted, EndBar::Zero));
}

void OperationEngine::ReplyTimedOut() {
  replyDue_ = false;
  if (waitingCommand_) return StartWaitingCommand();  // the skipped reply never came whole
  // Said even while idle (after execute, or a second time-out): a reply
  // that was due did not come.
  const bool wasRunning = mode_ != ModeIdle;
  Settle(wasRunning, EndOperation(OperationOutcome::Failure, text::NoResponse, EndBar::Zero));
}

// Whatever was on its way is gone with the line: a command given once the
// port is back must not wait for it. A port may find itself gone while a
// frame is written to it, and say so from inside the write: SendFrame then
// sees that the frame did not go.
void OperationEngine::PortLost(const std::string& device) {
  const std::string_view format = text::PortLostMidOperation;
  const std::size_t at = format.find("%1");
  PortClosed(std::string(format.substr(0, at)) + device + std::string(format.substr(at + 2)));
}

void OperationEngine::PortClosed(const std::string& message) {
  const bool wasRunning = mode_ != ModeIdle;
  const bool awaited = wasRunning || waitingCommand_ || sending_;
  sending_ = false;
  waitingCommand_ = nullptr;
  replyDue_ = false;
  statusTaken_ = 0;
  replyStatus_ = 0;
  if (!awaited) return timer_.SetEnabled(false);
  Settle(wasRunning, EndOperation(OperationOutcome::Failure, message, EndBar::Zero));
}

// The whole buffer, whatever the chip: the last-address guard in
// PlaceNextBlock, not the copy's size, keeps the blocks within the image.
// The run's end is fixed here too, from the very bytes the run sends.
void OperationEngine::TakeRunSnapshot() {
  runBuffer_.assign(image_.Buffer.begin(), image_.Buffer.end());
  runChipLastAddress_ = image_.LastAddress;
  runEndAddress_ = std::min(runAddressCap_.value_or(runChipLastAddress_), runChipLastAddress_);
  if (runToImageData_) {
    const std::size_t chipBytes = std::min<std::size_t>(std::size_t(runChipLastAddress_) + 1, runBuffer_.size());
    const std::span<const std::uint8_t> chip = std::span<const std::uint8_t>(runBuffer_).first(chipBytes);
    runEndAddress_ = std::min(runEndAddress_, LastDataBlockEnd(chip));
  }
}

void OperationEngine::CopyBlock(std::uint32_t address) {
  SetFrameData(txFrame_, std::span<const std::uint8_t, BlockSize>(&runBuffer_[address], BlockSize));
}

// Every frame but execute's is answered: its reply is due from now on. A
// port lost during the write has ended the run already (PortLost): nothing
// is due, and the caller arms no countdown.
bool OperationEngine::SendFrame() {
  sending_ = true;
  const bool queued = port_.WriteBuf(txFrame_.data(), txFrame_.size());
  if (!std::exchange(sending_, false)) return false;
  if (queued) {
    replyDue_ = txFrame_[FrameCommandOffset] != CmdExecute;
    return true;
  }
  view_.ShowError(text::OutputBufferFull);
  return false;
}

void OperationEngine::SetRunningProgress() {
  double x = (double(transferAddress_) / double(std::max<std::uint32_t>(runEndAddress_, 1))) *
             ProgressFull;
  if (x < 1.0) x = 1.0;
  view_.SetProgress(static_cast<int>(std::min(x, double(ProgressFull))));
}

// The bar before the message: a terminal view clears its bar line before the
// message line goes above it, instead of drawing it once more.
OperationEngine::Ending OperationEngine::EndOperation(OperationOutcome outcome,
                                                      const std::optional<std::string>& message, EndBar bar) {
  mode_ = ModeIdle;
  if (bar == EndBar::Zero) view_.SetProgress(0);
  if (message) view_.SetMessage(*message);
  timer_.SetEnabled(false);
  return outcome;
}

// Reports to the listener last, so that it may start the next command.
void OperationEngine::Settle(bool wasRunning, Ending ending) {
  if (!listener_) return;
  if (ending) {
    if (wasRunning) listener_(*ending);
  } else if (mode_ != ModeIdle && !timer_.Enabled()) {
    listener_(OperationOutcome::Stalled);
  }
}

}  // namespace yelk
