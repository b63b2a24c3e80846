// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The receiving half of the operation engine: taking reply bytes in, checking
// them and moving the operation on.
#include <algorithm>
#include <span>

#include "common/number_text.h"
#include "common/texts.h"
#include "link/engine.h"

namespace yelk {

void OperationEngine::BytesArrived() {
  bool wasRunning = mode_ != ModeIdle;
  if (statusTaken_ == 0) {
    port_.ReadBuf(&replyStatus_, 1);
    bodyDue_ = ReplyBodySizeAfter(replyStatus_);
  }
  ++statusTaken_;
  std::size_t waiting = port_.ReadBufUsed();
  Ending ending;
  if (replyStatus_ != StatusShortOk && waiting >= FullReplyBodySize && !abortRequested_) {
    ending = HandleFullReply(waiting);
  } else if (replyStatus_ == StatusShortOk && waiting >= ShortReplyBodySize && !abortRequested_) {
    ending = HandleShortReply(waiting);
  } else {
    // A later event continues the same reply; after an abort it is only
    // counted in.
    if (abortRequested_) CountSkippedReply(waiting);
    return;
  }
  Settle(wasRunning, ending);
}

// Takes every waiting byte. The body buffer holds 136; a longer burst can only
// be line noise or a reply the engine no longer expects, so the bytes beyond
// the buffer are read and dropped, leaving the queue as if all had been taken.
void OperationEngine::ReadBody(std::size_t waiting) {
  replyDue_ = false;
  std::size_t taken = port_.ReadBuf(replyBody_.data(), std::min(waiting, replyBody_.size()));
  std::array<std::uint8_t, 64> surplus;
  while (taken < waiting) {
    std::size_t got = port_.ReadBuf(surplus.data(), std::min(waiting - taken, surplus.size()));
    if (got == 0) break;
    taken += got;
  }
}

OperationEngine::Ending OperationEngine::HandleFullReply(std::size_t waiting) {
  ReadBody(waiting);
  statusTaken_ = 0;
  if (!FullReplyPasses(replyStatus_, replyBody_)) return BadFullReply();
  timer_.SetEnabled(false);
  timer_.SetInterval(ReplyTimeoutMs);
  replyAddress_ = ReplyAddressOf(replyBody_);
  return ActOnStatus();
}

// Whether a passing reply's status has a rule in the current mode. Without
// one the run stays as it is, with the timer already off.
bool OperationEngine::StatusHasRule(std::uint8_t status) const {
  switch (status) {
    case StatusOutsideChip:
    case StatusCounters:
    case StatusProgramError:
    case StatusVerifyError:
      return true;
    case StatusOk:
      return mode_ == ModeProgramming || mode_ == ModeErasing || mode_ == ModeVerifying;
    case StatusEraseError:
      return mode_ == ModeErasing;
    case StatusBlank:
    case StatusNotBlank:
      return mode_ == ModeBlankChecking;
    default:
      return false;
  }
}

OperationEngine::Ending OperationEngine::ActOnStatus() {
  const std::uint8_t status = replyStatus_;
  if (status == StatusResend) {
    replyStatus_ = 0;
    if (++errorCount_ >= ResendLimit) return TooManyErrors();
    if (SendFrame()) timer_.SetEnabled(true);
    return std::nullopt;
  }
  if (!StatusHasRule(status)) return std::nullopt;
  errorCount_ = 0;
  replyStatus_ = 0;
  switch (status) {
    case StatusOk:
      if (mode_ == ModeErasing) return EndOperation(OperationOutcome::Success, text::Erased, EndBar::Kept);
      return PlaceNextBlock(false);
    case StatusCounters:
      return ShowCounters();
    case StatusProgramError:
      return EndOperation(OperationOutcome::Failure, FormatMessage(text::ProgramErrorAt, replyAddress_),
                          EndBar::Zero);
    case StatusOutsideChip:
      return OutsideChip();
    case StatusEraseError:
      return EndOperation(OperationOutcome::Failure, FormatMessage(text::NotErasedAt, replyAddress_),
                          EndBar::Kept);
    case StatusBlank:
      return EndOperation(OperationOutcome::Success, text::Blank, EndBar::Kept);
    case StatusNotBlank:
      return EndOperation(OperationOutcome::Failure, FormatMessage(text::NotBlankAt, replyAddress_),
                          EndBar::Kept);
    default:  // StatusVerifyError
      return EndOperation(OperationOutcome::Failure, text::VerifyFailed, EndBar::Zero);
  }
}

// Names the first address of the block last sent. After an erase or execute
// that left TransferAddress at 0 the subtraction wraps and shows FFFFFF80.
OperationEngine::Ending OperationEngine::OutsideChip() {
  const std::uint32_t blockSent = transferAddress_ - BlockSize;
  const Ending ending =
      EndOperation(OperationOutcome::Failure, FormatMessage(text::AddressOutsideChip, blockSent), EndBar::Zero);
  view_.RefreshGrid();
  return ending;
}

// Five modal boxes, shown while the operation still runs; the message line
// and the progress bar keep what they showed.
OperationEngine::Ending OperationEngine::ShowCounters() {
  const auto counters = CounterValues(replyBody_);
  for (std::size_t i = 0; i < counters.size(); ++i)
    view_.ShowMessage(FormatMessage(text::CounterFormats[i], counters[i]));
  return EndOperation(OperationOutcome::Failure, std::nullopt, EndBar::Kept);
}

// The failed frame goes out again, and the running countdown restarts 8 s
// longer for every failure in a row.
OperationEngine::Ending OperationEngine::BadFullReply() {
  replyStatus_ = 0;
  port_.ReadText();
  if (++errorCount_ >= BadFullReplyLimit) return TooManyErrors();
  if (SendFrame()) timer_.SetInterval(timer_.Interval() + ReplyTimeoutMs);
  return std::nullopt;
}

OperationEngine::Ending OperationEngine::HandleShortReply(std::size_t waiting) {
  ReadBody(waiting);
  statusTaken_ = 0;
  if (!ShortReplyPasses(std::span<const std::uint8_t>(replyBody_).first(ShortReplyBodySize)))
    return BadShortReply();
  errorCount_ = 0;
  timer_.SetEnabled(false);
  timer_.SetInterval(ReplyTimeoutMs);
  replyStatus_ = 0;
  if (mode_ == ModeProgramming || mode_ == ModeVerifying) return PlaceNextBlock(true);
  return std::nullopt;
}

OperationEngine::Ending OperationEngine::BadShortReply() {
  timer_.SetEnabled(false);
  timer_.SetEnabled(true);  // restarts the countdown with the current interval
  replyStatus_ = 0;
  ++errorCount_;
  port_.ReadText();
  if (errorCount_ >= ResendLimit) return TooManyErrors();
  SendFrame();
  return std::nullopt;
}

OperationEngine::Ending OperationEngine::TooManyErrors() {
  errorCount_ = 0;
  return EndOperation(OperationOutcome::Failure, text::TooManyErrors, EndBar::Zero);
}

// A status-1 reply makes the frame carry the address just past its block; a
// short reply makes it carry the block's own address. The chip's loader
// expects exactly that.
OperationEngine::Ending OperationEngine::PlaceNextBlock(bool acceptedByShortReply) {
  errorCount_ = 0;
  replyStatus_ = 0;
  // The second test only guards the image against a LastAddress no chip has.
  if (transferAddress_ > runEndAddress_ || transferAddress_ > ImageSize - BlockSize)
    return EndOperation(OperationOutcome::Success, mode_ == ModeProgramming ? text::Programmed : text::VerifyPassed,
                        EndBar::Zero);
  CopyBlock(transferAddress_);
  if (acceptedByShortReply) {
    SetFrameAddress(txFrame_, transferAddress_);
    transferAddress_ += BlockSize;
  } else {
    transferAddress_ += BlockSize;
    SetFrameAddress(txFrame_, transferAddress_);
  }
  SealFrame(txFrame_);
  SetRunningProgress();
  if (SendFrame()) timer_.SetEnabled(true);
  return std::nullopt;
}

}  // namespace yelk
