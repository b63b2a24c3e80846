// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --trace: a port that passes everything on to the real one and writes each
// frame sent and each piece of a reply taken in as a line, in hex, with the
// time since the start.
#include <chrono>
#include <functional>
#include <string>

#include "link/engine_seams.h"

namespace yelk::cli {

class TracingPort : public LinkPort {
 public:
  using LineSink = std::function<void(const std::string& line)>;
  TracingPort(LinkPort& inner, LineSink writeLine);

  std::size_t ReadBufUsed() override { return m_inner.ReadBufUsed(); }
  std::size_t ReadBuf(std::uint8_t* buffer, std::size_t count) override;
  // The dropped bytes are read first, so that the trace shows them too.
  void ReadText() override;
  bool WriteBuf(const std::uint8_t* buffer, std::size_t count) override;

 private:
  void Line(const char* direction, const std::uint8_t* bytes, std::size_t count);

  LinkPort& m_inner;
  LineSink m_writeLine;
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace yelk::cli
