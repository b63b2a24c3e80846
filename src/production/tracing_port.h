// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --trace: a port that passes everything on to the real one and writes each
// frame sent and each piece of a reply taken in as a line, in hex, with the
// time since the start. A frame is labelled with its step and block
// ("program 00080"); a frame sent again is marked as a resend with the cause
// the reply before it gave (a bad CRC, status 3); a reply that never came is
// a line of its own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/engine_seams.h"

namespace yelk::production {

class TracingPort : public LinkPort {
 public:
  using LineSink = std::function<void(const std::string& line)>;
  // What the frame about to be sent is for: "program 00080", "erase".
  using FrameLabel = std::function<std::string()>;
  TracingPort(LinkPort& inner, LineSink writeLine);

  void SetFrameLabel(FrameLabel label) { m_label = std::move(label); }
  // A new step: its first frame is no resend, even if it repeats the last.
  void StepStarted() { m_lastFrame.clear(); }
  // The reply timer ran out: a line that names the frame left unanswered.
  void ReplyTimedOut();

  std::size_t ReadBufUsed() override { return m_inner.ReadBufUsed(); }
  std::size_t ReadBuf(std::uint8_t* buffer, std::size_t count) override;
  // The dropped bytes are read first, so that the trace shows them too.
  void ReadText() override;
  bool WriteBuf(const std::uint8_t* buffer, std::size_t count) override;

 private:
  std::string ResendCause() const;
  void Line(const std::string& what, const std::uint8_t* bytes, std::size_t count);

  LinkPort& m_inner;
  LineSink m_writeLine;
  FrameLabel m_label;
  std::chrono::steady_clock::time_point m_start;
  std::vector<std::uint8_t> m_lastFrame;
  std::string m_lastLabel;
  std::vector<std::uint8_t> m_reply;  // taken since the last frame: status, then body
};

}  // namespace yelk::production
