// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boot loader as the simulator plays it: takes the host's bytes, keeps
// the chip's flash, answers each command frame and checks that the host keeps
// to the link format. Plain C++, no pty and no clock, so tests drive it
// directly; the pty side (pty_link) adds pacing, pieces and reconnects.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "link/frame.h"

namespace yelk::sim {

using Bytes = std::vector<std::uint8_t>;

struct Faults {
  unsigned badCrcEvery = 0;        // every Nth reply carries a damaged CRC; 0 = never
  unsigned status3Burst = 0;       // status-3 replies before a frame is taken
  bool status3EveryFrame = false;  // burst before every new frame, not only a run's first
  unsigned silenceAfter = 0;       // answer this many frames, then none; 0 = always answer
  unsigned dropByteReply = 0;      // drop one byte of this reply (1 = first); 0 = none
  bool status6First = false;       // answer the very first frame with a counter report
  std::map<std::uint8_t, std::uint8_t> statusFor;  // command -> status, action skipped
};

struct Counts {
  unsigned frames = 0;
  unsigned replies = 0;
  unsigned violations = 0;
  unsigned badFrameCrc = 0;
  unsigned addressErrors = 0;
  unsigned programmedBlocks = 0;
  unsigned verifiedBlocks = 0;
  unsigned verifyDifferences = 0;
  unsigned erases = 0;
  unsigned blankChecks = 0;
  unsigned executes = 0;
  unsigned programRuns = 0;  // program runs that reached the chip's last block
  unsigned verifyRuns = 0;
};

// Counter values of the status-6 report, in the order the host shows them.
inline constexpr std::array<std::uint16_t, 5> ReportedCounters = {0x0011, 0x0022, 0x0033, 0x0044,
                                                                  0x0055};

class ChipSimulator {
 public:
  ChipSimulator(std::uint32_t lastAddress, bool shortReplies, Faults faults = {});

  // Takes bytes from the host; returns the replies to send, in order.
  std::vector<Bytes> Receive(std::span<const std::uint8_t> bytes);
  // Forgets a frame the host left half-sent. `quiet` when the host closed
  // the port (not a violation), else counted.
  void DropPartialFrame(bool quiet);
  bool HasPartialFrame() const { return !m_pending.empty(); }

  std::span<std::uint8_t> Flash() { return {m_flash.data(), m_lastAddress + 1}; }
  std::span<const std::uint8_t> Flash() const { return {m_flash.data(), m_lastAddress + 1}; }
  std::uint32_t LastAddress() const { return m_lastAddress; }
  const Counts& Counters() const { return m_counts; }
  // Called once per violation with a one-line description.
  void SetViolationListener(std::function<void(const std::string&)> listener) {
    m_onViolation = std::move(listener);
  }
  // Called with every whole frame the chip takes, answered or not.
  void SetFrameListener(std::function<void(const TxFrameBytes&)> listener) { m_onFrame = std::move(listener); }

 private:
  struct Reply {
    std::uint8_t status = 0;
    std::uint32_t address = 0;
    bool accepts = false;  // takes a program/verify block
    bool none = false;     // execute: no reply at all
  };
  struct Run {
    bool active = false;
    std::uint8_t command = 0;
    std::uint32_t block = 0;     // block of the last frame taken
    bool accepted = false;       // the last reply reached the host intact and took it
    bool lastWasFull = false;    // ... in the full form (status 1)
  };

  void HandleFrame(const TxFrameBytes& frame, std::vector<Bytes>& replies);
  std::uint32_t LocateBlock(const TxFrameBytes& frame, bool resend);
  Reply Decide(const TxFrameBytes& frame, bool resend, std::uint32_t block);
  Reply Carry(std::uint8_t command, const TxFrameBytes& frame, std::uint32_t block);
  Reply ProgramBlock(const TxFrameBytes& frame, std::uint32_t block);
  Reply VerifyBlock(const TxFrameBytes& frame, std::uint32_t block);
  Reply BlankCheck() const;
  Bytes Encode(const Reply& reply) const;
  bool Damage(Bytes& reply);
  void NoteAcceptance(std::uint8_t command, const Reply& reply, bool intact);
  void AddressViolation(const std::string& text);
  void Violation(const std::string& text);

  std::uint32_t m_lastAddress;
  bool m_shortReplies;
  Faults m_faults;
  std::vector<std::uint8_t> m_flash;
  Bytes m_pending;
  bool m_inNoise = false;
  TxFrameBytes m_lastFrame{};
  bool m_hasLastFrame = false;
  Run m_run;
  std::uint32_t m_replyBlock = 0;
  unsigned m_burstLeft = 0;
  Counts m_counts;
  std::function<void(const std::string&)> m_onViolation;
  std::function<void(const TxFrameBytes&)> m_onFrame;
};

}  // namespace yelk::sim
