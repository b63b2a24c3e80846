// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/tracing_port.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "common/texts.h"
#include "link/frame.h"

namespace yelk::production {

// Passes reads and writes through to the inner port and writes a timed hex line for the bytes of
// each. WriteBuf remembers the last frame and its label, and ReadBuf gathers the reply since then;
// when the same frame comes again, ResendCause judges that reply to say why. The inner port is
// held by reference and must outlive this object.
TracingPort::TracingPort(LinkPort& inner, LineSink writeLine)
    : m_inner(inner), m_writeLine(std::move(writeLine)), m_start(std::chrono::steady_clock::now()) {}

std::size_t TracingPort::ReadBuf(std::uint8_t* buffer, std::size_t count) {
  const std::size_t taken = m_inner.ReadBuf(buffer, count);
  if (taken > 0) Line("<-", buffer, taken);
  m_reply.insert(m_reply.end(), buffer, buffer + taken);
  return taken;
}

void TracingPort::ReadText() {
  std::vector<std::uint8_t> dropped(m_inner.ReadBufUsed());
  // These bytes go to the trace but not into m_reply, so they play no part in the cause of a
  // resend.
  if (!dropped.empty()) {
    const std::size_t taken = m_inner.ReadBuf(dropped.data(), dropped.size());
    Line(text::TraceDropped, dropped.data(), taken);
  }
  m_inner.ReadText();
}

// The engine sends the very frame again only after a reply that failed its
// CRC or asked for it with status 3.
bool TracingPort::WriteBuf(const std::uint8_t* buffer, std::size_t count) {
  // Lengths are compared too, so a frame is never equal to the empty m_lastFrame that StepStarted
  // leaves.
  const bool resend = std::equal(buffer, buffer + count, m_lastFrame.begin(), m_lastFrame.end());
  // Asked for new frames only: a resend or a timeout line keeps the label of the first sending.
  if (!resend) m_lastLabel = m_label ? m_label() : std::string();
  std::string what = "-> " + m_lastLabel;
  // Must come before m_reply is cleared below, as the cause is read from it.
  if (resend) what += text::TraceResent + ResendCause();
  Line(what + ":", buffer, count);
  m_lastFrame.assign(buffer, buffer + count);
  m_reply.clear();
  return m_inner.WriteBuf(buffer, count);
}

void TracingPort::ReplyTimedOut() { Line(text::TraceTimeOut + m_lastLabel, nullptr, 0); }

std::string TracingPort::ResendCause() const {
  if (m_reply.empty()) return text::TraceNoReply;
  const std::uint8_t status = m_reply.front();
  const auto body = std::span<const std::uint8_t>(m_reply).subspan(1);
  // The status byte tells which form the body has. The length is tested before the check runs, so
  // a reply cut short counts as a bad CRC.
  const bool passes = status == StatusShortOk ? body.size() >= ShortReplyBodySize && ShortReplyPasses(body)
                                              : body.size() >= FullReplyBodySize && FullReplyPasses(status, body);
  return passes && status == StatusResend ? text::TraceStatus3 : text::TraceBadCrc;
}

// "[   1.234567] -> program 00080: 55 87 01 ...": seconds since the start,
// what the line is, then the bytes.
void TracingPort::Line(const std::string& what, const std::uint8_t* bytes, std::size_t count) {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%11.6f] ", elapsed.count());
  std::string line = stamp + what;
  for (std::size_t i = 0; i < count; ++i) {
    // Room for a space, two digits and the closing zero.
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    line += hex;
  }
  m_writeLine(line);
}

}  // namespace yelk::production
