// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One frame and its reply at a time on the line. A command given while the
// reply to an earlier frame is still on its way must not send at once: the
// rest of that reply would arrive after the new frame, be taken for the new
// command's reply, fail its CRC and make the engine resend, and a chip that
// takes the resend as its next block writes it at the wrong address. So the
// command ends the running operation as Abort does, and its frame goes out
// once the outstanding reply is all in, or its time-out has run out.
#include "common/texts.h"
#include "link/engine.h"

namespace yelk {

void OperationEngine::Give(const CommandStart& command) {
  if (!replyDue_) {
    waitingCommand_ = nullptr;
    StartCommand(command);
    return;
  }
  if (mode_ != ModeIdle) {
    Abort();
  } else {
    abortRequested_ = true;  // a reply after a time-out: not this command's
  }
  waitingCommand_ = &command;
  view_.SetMessage(command.message);
  // The wait is bounded as any reply is: by one time-out from now.
  if (!timer_.Enabled()) {
    timer_.SetInterval(ReplyTimeoutMs);
    timer_.SetEnabled(true);
  }
  CountSkippedReply(port_.ReadBufUsed());  // it may be all here already
}

// A reply of an ended operation is counted in, never acted on: its status
// byte tells how long it is, and once that many bytes wait the line is
// quiet. They stay in the queue for the next command to empty.
void OperationEngine::CountSkippedReply(std::size_t waiting) {
  if (!replyDue_ || statusTaken_ == 0 || waiting < bodyDue_) return;
  replyDue_ = false;
  StartWaitingCommand();
}

// The waiting command starts as if given now, with a countdown of its own.
void OperationEngine::StartWaitingCommand() {
  if (!waitingCommand_) return;
  const CommandStart& command = *waitingCommand_;
  waitingCommand_ = nullptr;
  timer_.SetEnabled(false);
  StartCommand(command);
}

// Abort while a command waits: that command is not sent. The reply stays
// due, so a later command waits for it in turn.
bool OperationEngine::DropWaitingCommand() {
  if (!waitingCommand_) return false;
  waitingCommand_ = nullptr;
  view_.SetMessage(text::Aborted);
  timer_.SetEnabled(false);
  return true;
}

}  // namespace yelk
