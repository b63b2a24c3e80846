// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/chip_session.h"

#include <string_view>
#include <utility>

#include "common/number_text.h"
#include "common/texts.h"
#include "link/progress_text.h"
#include "link/run_extent.h"
#include "production/port_opening.h"
#include "production/production_errors.h"

namespace yelk::production {

namespace {

constexpr int FlushMs = 5000;  // 136 bytes take 0.15 s at 9600 baud

// A step as the chip's reader sees it: the log's name, or in the window its
// Polish word, before the blocks it covered.
std::string ShownStep(const std::string& step) {
  static constexpr std::pair<std::string_view, text::Phrase> Words[] = {
      {"erase", text::StepErase}, {"program", text::StepProgram}, {"verify", text::StepVerify},
      {"blank", text::StepBlank}, {"run", text::StepRun}};
  const std::string_view name = std::string_view(step).substr(0, step.find(' '));
  for (const auto& [logName, word] : Words)
    if (name == logName) return word.str() + step.substr(name.size());
  return step;
}

// Program and verify send the image block by block.
bool IsBlockRun(const ChipStep& step) {
  return step.command == &OperationEngine::Program || step.command == &OperationEngine::Verify;
}

}  // namespace

void WatchedView::SetMessage(const std::string& text) {
  m_message = text;
  m_inner.SetMessage(text);
}

void WatchedView::SetProgress(int position) {
  m_progress = position;
  m_inner.SetProgress(position);
}

ChipSession::ChipSession(std::string port, std::unique_ptr<MemoryImage> image, EngineView& view,
                         TracingPort::LineSink trace)
    : m_portName(std::move(port)),
      m_image(std::move(image)),
      m_view(view),
      m_trace(trace ? std::make_unique<TracingPort>(m_port, std::move(trace)) : nullptr),
      m_engine(m_trace ? static_cast<LinkPort&>(*m_trace) : m_port, m_timer, m_view, *m_image) {
  QObject::connect(&m_port, &SerialComm::OnRxChar, [this] { m_engine.BytesArrived(); });
  QObject::connect(&m_timer, &QtReplyTimer::OnTimer, [this] {
    // A port lost inside the frame's own write ended the chip, and the
    // engine armed the timer after that write: nothing is awaited.
    if (m_ended) return;
    if (m_trace) m_trace->ReplyTimedOut();
    m_engine.ReplyTimedOut();
  });
  if (m_trace) m_trace->SetFrameLabel([this] { return FrameLabel(); });
  QObject::connect(&m_port, &SerialComm::DeviceLost, [this] { OnPortLost(); });
  m_engine.SetOperationEndedListener([this](OperationOutcome outcome) { OnOperationEnded(outcome); });
}

// The engine goes before the port and the timer: nothing they emit while
// they close may reach it.
ChipSession::~ChipSession() {
  QObject::disconnect(&m_port, nullptr, nullptr, nullptr);
  QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
}

bool ChipSession::Open() {
  m_started = std::chrono::steady_clock::now();
  OpenPort();
  return IsOpen();
}

void ChipSession::Refuse(const text::Message& reason) {
  m_port.Close();
  m_openError = reason;
}

void ChipSession::Start(std::vector<ChipStep> steps, std::function<void()> ended) {
  m_steps = std::move(steps);
  m_ended = false;
  m_endedListener = std::move(ended);
  if (!IsOpen()) return EndWithError(m_openError);
  RunStep(0);
}

void ChipSession::OpenPort() { m_openError = OpenProductionPort(m_port, m_portName); }

// A step that did not succeed ends the chip's run; the others go on.
void ChipSession::RunStep(std::size_t index) {
  m_step = index;
  if (index == m_steps.size()) return End(true, text::Verbatim(m_view.Message()));
  if (m_portLost) return OnPortLost();
  if (m_trace) m_trace->StepStarted();
  if (!m_steps[index].awaitsReply) return Execute();
  m_running = true;
  const ChipStep& step = m_steps[index];
  const std::optional<std::uint32_t> last =
      step.upToImageData ? std::optional(LastDataBlockEnd(*m_image)) : std::nullopt;
  m_engine.SetRunAddressCap(last);
  m_stepsRun.push_back(step.name);
  m_stepNames.push_back(step.name);
  if (IsBlockRun(step)) m_stepsRun.back() += " " + AddressRangeText(0, last.value_or(m_image->LastAddress));
  (m_engine.*step.command)();
}

// Execute awaits no reply: done once its frame has left. A closed port holds
// no bytes to write, so Flush alone would call the frame sent.
void ChipSession::Execute() {
  m_stepNames.push_back(m_steps[m_step].name);
  (m_engine.*m_steps[m_step].command)();
  const bool sent = m_port.Flush(FlushMs);
  if (m_portLost) return OnPortLost();
  if (!sent) return End(false, text::Verbatim(m_view.Message()));
  RunStep(m_step + 1);
}

// Called from inside an engine entry point, as its last action: starting the
// next command from here is allowed.
void ChipSession::OnOperationEnded(OperationOutcome outcome) {
  if (m_ended || !m_running) return;
  m_running = false;
  if (outcome == OperationOutcome::Stalled) return EndWithError(text::Compose(text::ChipStalled));
  if (outcome == OperationOutcome::Failure) return End(false, FailureResult());
  const EngineCommand command = m_steps[m_step].command;
  if (command == &OperationEngine::Program) m_programmed = true;
  if (command == &OperationEngine::Verify) m_verified = true;
  RunStep(m_step + 1);
}

// An operation that ended in the same pass as the loss did end; the loss
// shows at the next step. The reply timer is stopped first: the engine arms
// it with every frame, even one sent into a port that has just closed.
void ChipSession::OnPortLost() {
  m_portLost = true;
  if (m_ended) return;
  m_timer.SetEnabled(false);
  text::Message message = text::Compose(text::PortLostMidRun);
  for (std::string* words : {&message.shown, &message.recorded})
    words->replace(words->find("%s"), 2, m_port.DeviceName().toStdString());
  EndWithError(message);
}

// The reply's length by the engine's own rule (ReplyBodySizeAfter). Only a
// hint for when to look again: a wrong guess costs a wake, never a byte.
std::optional<std::size_t> ChipSession::ReplyBytesMissing() {
  if (!m_running || m_engine.StatusTaken() == 0) return std::nullopt;
  const std::size_t body = ReplyBodySizeAfter(m_engine.ReplyStatus());
  const std::size_t waiting = m_port.ReadBufUsed();
  return waiting < body ? body - waiting : 0;
}

// The engine has placed the frame's block when it sends: the block starts
// one block below TransferAddress, resends included.
std::string ChipSession::FrameLabel() const {
  if (m_step >= m_steps.size()) return {};
  const ChipStep& step = m_steps[m_step];
  if (!IsBlockRun(step)) return step.name;
  return std::string(step.name) + " " + Hex5(m_engine.TransferAddress() - BlockSize);
}

// However far the engine was, the chip's result is the abort's: a stop
// reads the same in the log whichever step it cut short.
void ChipSession::Interrupt() {
  if (m_ended) return;
  m_interrupted = true;
  m_stoppedAt = m_view.Message();
  if (m_view.Progress() > 0) m_stoppedAt += " " + std::to_string(ProgressPercent(m_view.Progress())) + "%";
  m_engine.Abort();
  if (!m_ended) End(false, text::Verbatim(text::Aborted));
}

// A verify stops at the first block the chip holds otherwise: the block
// last sent, which the engine's TransferAddress has just passed. A chip may
// answer a program frame with the same status; its block is named alike.
text::Message ChipSession::FailureResult() {
  if (!IsBlockRun(m_steps[m_step]) || m_view.Message() != text::VerifyFailed) return text::Verbatim(m_view.Message());
  const text::Message where =
      text::Compose(text::ChipFirstDifferingBlock, BlockRangeText(m_engine.TransferAddress() - BlockSize));
  m_view.ShowMessage(where.shown);
  const std::string failed = m_view.Message();
  return {failed + " (" + where.shown + ")", failed + " (" + where.recorded + ")"};
}

void ChipSession::EndWithError(const text::Message& text) {
  m_view.ShowError(text.shown);
  End(false, text);
}

void ChipSession::End(bool succeeded, const text::Message& result) {
  if (m_ended) return;
  m_ended = true;
  m_running = false;
  m_timer.SetEnabled(false);
  m_succeeded = succeeded;
  m_result = result;
  m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  if (m_steps.size() > 1 && !m_stepsRun.empty()) {
    std::string steps;
    for (const std::string& step : m_stepsRun) steps += (steps.empty() ? "" : ", ") + ShownStep(step);
    m_view.ShowMessage(text::StepsRun + steps);
  }
  if (m_endedListener) m_endedListener();
}

}  // namespace yelk::production
