// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chip_simulator.h"

#include <algorithm>
#include <cstdio>

namespace yelk::sim {

namespace {

// Turns the host's byte stream into command frames, carries them out on an in-memory flash and
// returns encoded replies. Receive collects bytes in m_pending and passes each whole frame to
// HandleFrame, which checks the CRC, has LocateBlock work out the block, has Decide choose the
// reply, then encodes it and may damage it. m_run ties the steps together: LocateBlock reads what
// NoteAcceptance recorded about the previous reply, so frames must be handled strictly in order.
// Breaches of the link format are counted and reported, but do not stop the simulation.
inline constexpr std::uint8_t ErasedByte = 0xFF;

bool IsBlockCommand(std::uint8_t command) { return command == CmdProgram || command == CmdVerify; }

std::string Hex5(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%05X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

// The flash covers addresses 0 to lastAddress inclusive, hence the extra byte; widening before the
// addition keeps it from wrapping in 32 bits.
ChipSimulator::ChipSimulator(std::uint32_t lastAddress, bool shortReplies, Faults faults)
    : m_lastAddress(lastAddress),
      m_shortReplies(shortReplies),
      m_faults(std::move(faults)),
      m_flash(static_cast<std::size_t>(lastAddress) + 1, ErasedByte) {}

// A frame may be spread over several calls, since m_pending and m_inNoise outlive each one. Only a
// frame's first byte is compared with SyncByte1; the rest are taken as they come until FrameSize
// is reached.
std::vector<Bytes> ChipSimulator::Receive(std::span<const std::uint8_t> bytes) {
  std::vector<Bytes> replies;
  for (const std::uint8_t byte : bytes) {
    if (m_pending.empty() && byte != SyncByte1) {
      // Report the first byte of a stretch of noise, not every byte of it.
      if (!m_inNoise) Violation("byte " + Hex5(byte) + " outside a frame");
      m_inNoise = true;
      continue;
    }
    m_inNoise = false;
    m_pending.push_back(byte);
    if (m_pending.size() < FrameSize) continue;
    TxFrameBytes frame;
    std::copy(m_pending.begin(), m_pending.end(), frame.begin());
    m_pending.clear();
    HandleFrame(frame, replies);
  }
  return replies;
}

// Without this, the next frame's opening bytes would be used to fill up the abandoned one.
void ChipSimulator::DropPartialFrame(bool quiet) {
  if (m_pending.empty()) return;
  if (!quiet) Violation("incomplete frame of " + std::to_string(m_pending.size()) + " bytes dropped");
  m_pending.clear();
}

void ChipSimulator::HandleFrame(const TxFrameBytes& frame, std::vector<Bytes>& replies) {
  ++m_counts.frames;
  if (m_onFrame) m_onFrame(frame);
  // A silenced frame is still counted and shown to the listener, but changes neither the flash nor
  // the run.
  if (m_faults.silenceAfter != 0 && m_counts.frames > m_faults.silenceAfter) return;
  Reply reply;
  if (!FrameCrcPasses(frame)) {
    ++m_counts.badFrameCrc;
    Violation("bad frame CRC (command " + std::to_string(frame[FrameCommandOffset]) + ", address " +
              Hex5(FrameAddress(frame)) + ")");
    reply.status = StatusResend;
  } else {
    // An identical frame is a repeat only while the previous one was not accepted. After
    // acceptance, the same frame with address 0 opens a new run instead.
    const bool resend = m_hasLastFrame && frame == m_lastFrame && !m_run.accepted;
    const std::uint32_t block = LocateBlock(frame, resend);
    reply = Decide(frame, resend, block);
  }
  m_lastFrame = frame;
  m_hasLastFrame = true;
  if (reply.none) {
    m_run.accepted = false;
    return;
  }
  Bytes bytes = Encode(reply);
  const bool intact = Damage(bytes);
  NoteAcceptance(frame[FrameCommandOffset], reply, intact);
  replies.push_back(std::move(bytes));
}

// Which block the frame's data belongs to, checking the address the host put
// in it: 0 opens a run; after a full status-1 reply the next block travels
// with its own address + 128, after a short reply with its own address.
std::uint32_t ChipSimulator::LocateBlock(const TxFrameBytes& frame, bool resend) {
  const std::uint8_t command = frame[FrameCommandOffset];
  const std::uint32_t address = FrameAddress(frame);
  if (!IsBlockCommand(command)) {
    m_run.active = false;
    if (address != 0) AddressViolation("command " + std::to_string(command) + " carries address " + Hex5(address));
    return 0;
  }
  // Tested before address 0, so repeating a run's first frame does not restart the run.
  if (resend) return m_run.block;
  if (address == 0) {
    m_run = Run{true, command, 0, false, false};
    return 0;
  }
  if (!m_run.active || m_run.command != command) {
    AddressViolation("block frame with address " + Hex5(address) + " outside a run");
    return address;
  }
  if (!m_run.accepted) {
    AddressViolation("frame changed before block " + Hex5(m_run.block) + " was accepted");
    return m_run.block;
  }
  // The position in the run decides the block, not the address sent. After block 00000, a full
  // reply makes 00100 the expected address for block 00080, a short reply 00080. A wrong address
  // is reported, yet the data still goes to the next block.
  const std::uint32_t next = m_run.block + BlockSize;
  const std::uint32_t expected = m_run.lastWasFull ? next + BlockSize : next;
  if (address != expected) {
    AddressViolation("block " + Hex5(next) + " sent with address " + Hex5(address) + ", expected " +
                     Hex5(expected));
  }
  m_run.block = next;
  return next;
}

ChipSimulator::Reply ChipSimulator::Decide(const TxFrameBytes& frame, bool resend,
                                           std::uint32_t block) {
  const std::uint8_t command = frame[FrameCommandOffset];
  if (m_faults.status6First && m_counts.frames == 1) return Reply{StatusCounters};
  const bool runStart = !IsBlockCommand(command) || FrameAddress(frame) == 0;
  // Repeats do not reload the burst, or it would never run out. With status3Burst = 2, the first
  // sending and its first repeat get status 3, and the second repeat goes on to the steps below.
  if (!resend && (runStart || m_faults.status3EveryFrame)) m_burstLeft = m_faults.status3Burst;
  if (m_burstLeft > 0) {
    --m_burstLeft;
    return Reply{StatusResend};
  }
  if (const auto chosen = m_faults.statusFor.find(command); chosen != m_faults.statusFor.end()) {
    const std::uint8_t status = chosen->second;
    // A forced OK must still count as taking the block, so that the run advances although the
    // flash was not touched.
    const bool accepts = IsBlockCommand(command) && (status == StatusOk || status == StatusShortOk);
    return Reply{status, block, accepts};
  }
  return Carry(command, frame, block);
}

ChipSimulator::Reply ChipSimulator::Carry(std::uint8_t command, const TxFrameBytes& frame,
                                          std::uint32_t block) {
  switch (command) {
    case CmdProgram: return ProgramBlock(frame, block);
    case CmdVerify: return VerifyBlock(frame, block);
    case CmdErase:
      ++m_counts.erases;
      std::fill(m_flash.begin(), m_flash.end(), ErasedByte);
      return Reply{StatusOk};
    case CmdBlankCheck: ++m_counts.blankChecks; return BlankCheck();
    case CmdExecute: ++m_counts.executes; return Reply{.none = true};
    default: break;
  }
  Violation("unknown command " + std::to_string(command));
  return Reply{StatusResend};
}

// Flash cells can only lose bits when programmed; erase brings them back.
ChipSimulator::Reply ChipSimulator::ProgramBlock(const TxFrameBytes& frame, std::uint32_t block) {
  if (block > m_lastAddress - (BlockSize - 1)) return Reply{StatusOutsideChip, block};
  for (std::size_t i = 0; i < BlockSize; ++i) m_flash[block + i] &= frame[FrameDataOffset + i];
  ++m_counts.programmedBlocks;
  return Reply{m_shortReplies ? StatusShortOk : StatusOk, block, true};
}

// Stops at the first mismatch and reports that byte's address: a difference at offset 5 of block
// 00080 gives 00085. verifyDifferences therefore counts failed frames, not differing bytes.
ChipSimulator::Reply ChipSimulator::VerifyBlock(const TxFrameBytes& frame, std::uint32_t block) {
  if (block > m_lastAddress - (BlockSize - 1)) return Reply{StatusOutsideChip, block};
  for (std::size_t i = 0; i < BlockSize; ++i) {
    if (m_flash[block + i] != frame[FrameDataOffset + i]) {
      ++m_counts.verifyDifferences;
      return Reply{StatusVerifyError, static_cast<std::uint32_t>(block + i)};
    }
  }
  ++m_counts.verifiedBlocks;
  return Reply{m_shortReplies ? StatusShortOk : StatusOk, block, true};
}

ChipSimulator::Reply ChipSimulator::BlankCheck() const {
  const auto used = std::find_if(m_flash.begin(), m_flash.end(),
                                 [](std::uint8_t byte) { return byte != ErasedByte; });
  if (used == m_flash.end()) return Reply{StatusBlank};
  return Reply{StatusNotBlank, static_cast<std::uint32_t>(used - m_flash.begin())};
}

Bytes ChipSimulator::Encode(const Reply& reply) const {
  if (reply.status == StatusShortOk) {
    const ShortReplyBytes bytes = ShortOkReply();
    return Bytes(bytes.begin(), bytes.end());
  }
  // The body starts zeroed and must be complete before SealFullReply receives it. The short form
  // above has no room for an address.
  FullReplyBody body{};
  SetReplyAddress(body, reply.address);
  if (reply.status == StatusCounters) SetCounterValues(body, ReportedCounters);
  SealFullReply(reply.status, body);
  Bytes bytes(FullReplySize);
  bytes[ReplyStatusOffset] = reply.status;
  std::copy(body.begin(), body.end(), bytes.begin() + ReplyBodyOffset);
  return bytes;
}

// Applies the reply faults; false when the host will not take this reply.
bool ChipSimulator::Damage(Bytes& reply) {
  // Counted before the tests, so the first reply is number 1: badCrcEvery = 3 hits replies 3, 6
  // and 9. Both faults can strike the same reply.
  ++m_counts.replies;
  bool intact = true;
  if (m_faults.badCrcEvery != 0 && m_counts.replies % m_faults.badCrcEvery == 0) {
    reply.back() ^= 0x01;
    intact = false;
  }
  if (m_faults.dropByteReply == m_counts.replies) {
    reply.erase(reply.begin() + static_cast<std::ptrdiff_t>(reply.size() / 2));
    intact = false;
  }
  return intact;
}

// A damaged reply leaves the block unaccepted even though the flash may have changed, so
// LocateBlock keeps a repeat of the frame on the same block.
void ChipSimulator::NoteAcceptance(std::uint8_t command, const Reply& reply, bool intact) {
  m_run.accepted = reply.accepts && intact;
  if (!m_run.accepted || !m_run.active) return;
  m_run.lastWasFull = reply.status != StatusShortOk;
  // With last address 1FFFF, block 1FF80 ends exactly there and completes the run; earlier blocks
  // return here.
  if (m_run.block + BlockSize - 1 < m_lastAddress) return;
  m_run.active = false;  // the block ending at the chip's last address ends the run
  ++(command == CmdProgram ? m_counts.programRuns : m_counts.verifyRuns);
}

void ChipSimulator::AddressViolation(const std::string& text) {
  ++m_counts.addressErrors;
  Violation(text);
}

void ChipSimulator::Violation(const std::string& text) {
  ++m_counts.violations;
  if (m_onViolation) m_onViolation(text);
}

}  // namespace yelk::sim
