// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A programming socket on the simulator's line: the line (the adapter and
// its pty) stays while chips are taken out and put in. An empty socket hears
// nothing and answers nothing. Chips are numbered as they go in, 1 first;
// each keeps its own flash and counts. A chip put in while a frame is on the
// wire powers up in its middle: it hears the line from the first byte after
// a pause (`settle`), so the frame's tail is not taken for a frame of its
// own. Plain C++ with the time passed in, so that tests drive it without a
// pty.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chip_simulator.h"

namespace yelk::sim {

class SimSocket {
 public:
  using Clock = std::chrono::steady_clock;

  // A frame as a chip took it: the chip's number and the frame.
  using FrameListener = std::function<void(unsigned chip, const TxFrameBytes& frame)>;
  // A chip leaving the socket (taken out, or in it when the simulator ends).
  using LeaveListener = std::function<void(unsigned chip, const ChipSimulator& leaving)>;

  // `settle`: how long the line must be quiet before a chip just put in
  // hears it; 0 on an unpaced line, where a frame comes in one piece.
  SimSocket(std::uint32_t lastAddress, bool shortReplies, Faults faults, std::chrono::nanoseconds settle);

  // Puts a new chip in (erased, or holding `contents` from address 0); its
  // number, or nothing when a chip is in already.
  std::optional<unsigned> PutIn(Clock::time_point now, std::span<const std::uint8_t> contents = {});
  // Takes the chip out (its leave listener is called first); its number, or
  // nothing when the socket is empty.
  std::optional<unsigned> TakeOut();
  // The simulator ends: the chip still in leaves as if taken out.
  void Close();

  // Bytes from the host; the replies of the chip in the socket, if any.
  std::vector<Bytes> Receive(std::span<const std::uint8_t> bytes, Clock::time_point now);
  void HostClosed();
  void LineIdle();

  bool Occupied() const { return m_chip != nullptr; }
  unsigned ChipNumber() const { return m_number; }  // of the chip in, or the last one
  ChipSimulator* Chip() { return m_chip.get(); }
  // Counts over every chip that has been in the socket, the present one too.
  Counts Totals() const;
  unsigned ChipsPutIn() const { return m_number; }
  std::size_t BytesWhileEmpty() const { return m_bytesWhileEmpty; }

  void SetViolationListener(std::function<void(const std::string&)> listener);
  void SetFrameListener(FrameListener listener) { m_onFrame = std::move(listener); }
  void SetLeaveListener(LeaveListener listener) { m_onLeave = std::move(listener); }

 private:
  void Wire(ChipSimulator& chip);

  std::uint32_t m_lastAddress;
  bool m_shortReplies;
  Faults m_faults;
  std::chrono::nanoseconds m_settle;
  std::unique_ptr<ChipSimulator> m_chip;
  unsigned m_number = 0;
  bool m_settling = false;
  std::optional<Clock::time_point> m_lastByte;
  Counts m_gone;  // of the chips taken out
  std::size_t m_bytesWhileEmpty = 0;
  std::function<void(const std::string&)> m_onViolation;
  FrameListener m_onFrame;
  LeaveListener m_onLeave;
};

// Adds `more` to `sum`, count by count.
void AddCounts(Counts& sum, const Counts& more);

}  // namespace yelk::sim
