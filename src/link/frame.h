// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes on the wire between the host and the chip's boot loader: the
// 136-byte command frame, the 134-byte full reply and the 3-byte short reply.
// Multi-byte numbers are big-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace yelk {

inline constexpr std::size_t FrameSize = 136;
inline constexpr std::size_t BlockSize = 128;           // image bytes per frame
inline constexpr std::size_t FrameCommandOffset = 2;
inline constexpr std::size_t FrameDataOffset = 6;
inline constexpr std::size_t FrameCrcOffset = 134;      // high byte; low byte at 135
inline constexpr std::size_t FullReplyBodySize = 133;   // after the status byte
inline constexpr std::size_t ShortReplyBodySize = 2;    // after status 11
inline constexpr std::size_t ReplyBodyBufferSize = 136;
inline constexpr std::uint8_t SyncByte1 = 0x55;
inline constexpr std::uint8_t SyncByte2 = 0x87;

using TxFrameBytes = std::array<std::uint8_t, FrameSize>;

enum Command : std::uint8_t {
  CmdProgram = 1,     // program one 128-byte block
  CmdVerify = 2,      // compare one 128-byte block
  CmdErase = 6,       // erase the chip
  CmdExecute = 7,     // run the program; no reply is awaited
  CmdBlankCheck = 9,  // check that the chip is blank
};

enum ReplyStatusCode : std::uint8_t {
  StatusOk = 1,               // block or command carried out
  StatusOutsideChip = 2,      // address outside the chip's address space
  StatusResend = 3,           // frame not accepted; send it again
  StatusCounters = 6,         // five 16-bit counter values in the data field
  StatusProgramError = 7,     // programming failed at ReplyAddress
  StatusEraseError = 8,       // erase failed at ReplyAddress
  StatusBlank = 9,            // memory blank
  StatusNotBlank = 10,        // memory not blank at ReplyAddress
  StatusShortOk = 11,         // short form of 1: 0B 00 0B
  StatusVerifyError = 12,     // verify found a difference
};

// How many bytes follow a reply's status byte.
inline constexpr std::size_t ReplyBodySizeAfter(std::uint8_t status) {
  return status == StatusShortOk ? ShortReplyBodySize : FullReplyBodySize;
}

// Crc16 over data[start, end) (end exclusive), preceded by `replyStatus` when
// `seeded` is 1. The three uses: frame (1, 0, 134), full reply body (0, 1,
// 131), short reply body (0, 1, 0).
std::uint16_t FrameCrc(std::span<const std::uint8_t> data, std::size_t start, std::uint8_t seeded,
                       std::size_t end, std::uint8_t replyStatus = 0);

// Writes sync bytes, command and address (bytes 0..5); the data field is left.
void SetFrameHeader(TxFrameBytes& frame, std::uint8_t command, std::uint32_t address);
void SetFrameAddress(TxFrameBytes& frame, std::uint32_t address);
void SetFrameData(TxFrameBytes& frame, std::span<const std::uint8_t, BlockSize> block);
// Computes the CRC over bytes 1..133 and stores it at 134 (high) and 135 (low).
void SealFrame(TxFrameBytes& frame);
std::uint32_t FrameAddress(std::span<const std::uint8_t> frame);
bool FrameCrcPasses(std::span<const std::uint8_t, FrameSize> frame);

// Reply checks: `body` is what follows the status byte.
bool FullReplyPasses(std::uint8_t status, std::span<const std::uint8_t> body);
bool ShortReplyPasses(std::span<const std::uint8_t> body);
// Body bytes 0..2, most significant first.
std::uint32_t ReplyAddressOf(std::span<const std::uint8_t> body);
// Status 6: five big-endian counters at body offsets 4, 6, 8, 10, 12.
std::array<std::uint16_t, 5> CounterValues(std::span<const std::uint8_t> body);

}  // namespace yelk
