// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/chip_probe.h"

#include <utility>

#include "link/frame.h"
#include "common/texts.h"
#include "production/port_opening.h"

namespace yelk::production {

namespace {

// Finds out whether a chip answers on a serial port by sending blank-check frames on a timer. Each
// Ask opens the port if needed, drops old bytes, sends the frame and starts the wait; Read gathers
// the reply. A full reply, the end of the wait or a port failure leads to Answered, which tells
// the listener. While m_waiting is set, further polls are skipped.
TxFrameBytes BlankCheckFrame() {
  TxFrameBytes frame{};
  SetFrameHeader(frame, CmdBlankCheck, 0);
  SealFrame(frame);
  return frame;
}

}  // namespace

ChipProbe::ChipProbe(std::string port) : m_portName(std::move(port)) {
  m_poll.setInterval(PollMs);
  QObject::connect(&m_poll, &QTimer::timeout, [this] { Ask(); });
  m_wait.setSingleShot(true);
  m_wait.setInterval(AnswerMs);
  QObject::connect(&m_wait, &QTimer::timeout, [this] {
    // The first timeout with some bytes in hand starts the wait again, the second ends it: 840 ms
    // at most. The poll that falls in between is dropped by Ask.
    if (!m_reply.empty() && !std::exchange(m_waitedOnce, true)) return m_wait.start();
    Answered(m_reply.empty() ? ProbeAnswer::Nothing : ProbeAnswer::Garbled);
  });
  QObject::connect(&m_port, &SerialComm::OnRxChar, [this] { Read(); });
  QObject::connect(&m_port, &SerialComm::DeviceLost, [this] {
    // Stored before Answered, so the listener can read PortError() from its callback.
    m_portError = text::Verbatim(text::PortUnavailable);
    if (m_waiting) Answered(ProbeAnswer::NoPort);
  });
}

ChipProbe::~ChipProbe() {
  // Cut off first, so that nothing the port emits while closing reaches a half-destroyed probe.
  QObject::disconnect(&m_port, nullptr, nullptr, nullptr);
  Stop();
}

// The listener is set before Ask, which answers at once when the port does not open.
void ChipProbe::Start(Heard heard) {
  m_heard = std::move(heard);
  m_poll.start();
  Ask();
}

void ChipProbe::Stop() {
  m_heard = nullptr;
  m_poll.stop();
  m_wait.stop();
  m_waiting = false;
  m_port.Close();
}

// Whatever came after the last wait ended (the rest of a reply cut short)
// is thrown away before the frame goes.
void ChipProbe::Ask() {
  if (m_waiting) return;
  if (!m_port.Active()) {
    m_portError = OpenProductionPort(m_port, m_portName, PortRetry::Itself);
    if (!m_portError.shown.empty()) return Answered(ProbeAnswer::NoPort);
  }
  std::uint8_t stale[256];
  while (m_port.ReadBuf(stale, sizeof stale) > 0) {
  }
  m_reply.clear();
  m_waitedOnce = false;
  const TxFrameBytes frame = BlankCheckFrame();
  m_waiting = true;
  m_wait.start();
  if (!m_port.WriteBuf(frame.data(), frame.size())) Answered(ProbeAnswer::Nothing);
}

void ChipProbe::Read() {
  std::uint8_t bytes[256];
  // Reads until the buffer is empty even when no ask is waiting; such late bytes are dropped.
  for (std::size_t n; (n = m_port.ReadBuf(bytes, sizeof bytes)) > 0;)
    if (m_waiting) m_reply.insert(m_reply.end(), bytes, bytes + n);
  // A short reply stays in m_reply for the next call or the timeout.
  if (!m_waiting || m_reply.size() < FullReplySize) return;
  const std::span<const std::uint8_t> body(m_reply.data() + ReplyBodyOffset, FullReplyBodySize);
  Answered(FullReplyPasses(m_reply[ReplyStatusOffset], body) ? ProbeAnswer::Chip : ProbeAnswer::Garbled);
}

// The listener may stop the probe, or start a chip on the port.
void ChipProbe::Answered(ProbeAnswer answer) {
  m_waiting = false;
  m_wait.stop();
  if (answer == ProbeAnswer::NoPort) m_port.Close();
  // Calls a copy: Stop() from inside the listener clears m_heard, which would destroy the function
  // while it runs. The state is settled before the call, and no member is touched after it.
  if (const Heard heard = m_heard) heard(answer);
}

}  // namespace yelk::production
