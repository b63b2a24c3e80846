// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_socket.h"

#include <algorithm>

namespace yelk::sim {

// Sums through a table of member pointers. The assertion compares sizes: 13 entries of 4 bytes
// make 52, so a count added to the struct but not to the table stops the build.
void AddCounts(Counts& sum, const Counts& more) {
  unsigned Counts::*const fields[] = {
      &Counts::frames,         &Counts::replies,         &Counts::violations,   &Counts::badFrameCrc,
      &Counts::addressErrors,  &Counts::programmedBlocks, &Counts::verifiedBlocks, &Counts::verifyDifferences,
      &Counts::erases,         &Counts::blankChecks,      &Counts::executes,     &Counts::programRuns,
      &Counts::verifyRuns};
  static_assert(sizeof fields / sizeof fields[0] * sizeof(unsigned) == sizeof(Counts), "every count summed");
  for (const auto field : fields) sum.*field += more.*field;
}

SimSocket::SimSocket(std::uint32_t lastAddress, bool shortReplies, Faults faults, std::chrono::nanoseconds settle)
    : m_lastAddress(lastAddress), m_shortReplies(shortReplies), m_faults(std::move(faults)), m_settle(settle) {}

std::optional<unsigned> SimSocket::PutIn(Clock::time_point now, std::span<const std::uint8_t> contents) {
  if (m_chip) return std::nullopt;
  m_chip = std::make_unique<ChipSimulator>(m_lastAddress, m_shortReplies, m_faults);
  const std::span<std::uint8_t> flash = m_chip->Flash();
  std::copy_n(contents.begin(), std::min(contents.size(), flash.size()), flash.begin());
  Wire(*m_chip);
  // With a settle time of 10 ms and the last byte 4 ms ago, the new chip starts deaf. With a
  // settle time of 0, or no byte seen yet, it hears the line at once.
  m_settling = m_lastByte && now - *m_lastByte < m_settle;
  return ++m_number;
}

std::optional<unsigned> SimSocket::TakeOut() {
  if (!m_chip) return std::nullopt;
  // The listener needs the chip alive, and its counts must reach m_gone before the reset or
  // Totals() would lose them. m_number stays, so ChipNumber() still names the chip that left.
  if (m_onLeave) m_onLeave(m_number, *m_chip);
  AddCounts(m_gone, m_chip->Counters());
  m_chip.reset();
  return m_number;
}

void SimSocket::Close() { TakeOut(); }

// The lambdas look up the listeners and m_number when called, so a listener set after the chip
// went in still works. They hold `this`, so the socket must stay at its address.
void SimSocket::Wire(ChipSimulator& chip) {
  chip.SetViolationListener([this](const std::string& text) {
    if (m_onViolation) m_onViolation(text);
  });
  chip.SetFrameListener([this](const TxFrameBytes& frame) {
    if (m_onFrame) m_onFrame(m_number, frame);
  });
}

std::vector<Bytes> SimSocket::Receive(std::span<const std::uint8_t> bytes, Clock::time_point now) {
  // Measured before m_lastByte moves on. Dropped bytes and those for an empty socket also restart
  // the pause: with 10 ms to settle, bytes 8 ms apart stay unheard until a gap of 10 ms.
  const bool afterPause = !m_lastByte || now - *m_lastByte >= m_settle;
  m_lastByte = now;
  if (!m_chip) {
    m_bytesWhileEmpty += bytes.size();
    return {};
  }
  if (m_settling && !afterPause) return {};
  m_settling = false;
  return m_chip->Receive(bytes);
}

void SimSocket::HostClosed() {
  if (m_chip) m_chip->DropPartialFrame(true);
}

void SimSocket::LineIdle() {
  if (m_chip) m_chip->DropPartialFrame(false);
}

Counts SimSocket::Totals() const {
  Counts totals = m_gone;
  if (m_chip) AddCounts(totals, m_chip->Counters());
  return totals;
}

void SimSocket::SetViolationListener(std::function<void(const std::string&)> listener) {
  m_onViolation = std::move(listener);
}

}  // namespace yelk::sim
