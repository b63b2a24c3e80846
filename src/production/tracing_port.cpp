// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/tracing_port.h"

#include <cstdio>
#include <vector>

namespace yelk::cli {

TracingPort::TracingPort(LinkPort& inner, LineSink writeLine)
    : m_inner(inner), m_writeLine(std::move(writeLine)), m_start(std::chrono::steady_clock::now()) {}

std::size_t TracingPort::ReadBuf(std::uint8_t* buffer, std::size_t count) {
  const std::size_t taken = m_inner.ReadBuf(buffer, count);
  if (taken > 0) Line("<-", buffer, taken);
  return taken;
}

void TracingPort::ReadText() {
  std::vector<std::uint8_t> dropped(m_inner.ReadBufUsed());
  if (!dropped.empty()) {
    const std::size_t taken = m_inner.ReadBuf(dropped.data(), dropped.size());
    Line("<- dropped", dropped.data(), taken);
  }
  m_inner.ReadText();
}

bool TracingPort::WriteBuf(const std::uint8_t* buffer, std::size_t count) {
  Line("->", buffer, count);
  return m_inner.WriteBuf(buffer, count);
}

// "[   1.234567] -> 55 87 01 ..." : seconds since the start, then the bytes.
void TracingPort::Line(const char* direction, const std::uint8_t* bytes, std::size_t count) {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%11.6f] ", elapsed.count());
  std::string line = stamp;
  line += direction;
  for (std::size_t i = 0; i < count; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    line += hex;
  }
  m_writeLine(line);
}

}  // namespace yelk::cli
