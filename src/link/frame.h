// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes on the wire between the host and the chip's boot loader: the
// 136-byte command frame, the 134-byte full reply and the 3-byte short reply.
// Multi-byte numbers are big-endian. Every offset into them is named here;
// the engine reads replies and writes frames, the simulator the other way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace yelk {

// The command frame: two sync bytes, the command, a 24-bit address, one
// block of image data and a CRC over everything after the first sync byte.
inline constexpr std::size_t FrameSize = 136;
inline constexpr std::size_t BlockSize = 128;           // image bytes per frame
inline constexpr std::size_t FrameSync1Offset = 0;
inline constexpr std::size_t FrameSync2Offset = 1;
inline constexpr std::size_t FrameCommandOffset = 2;
inline constexpr std::size_t FrameAddressOffset = 3;    // three bytes
inline constexpr std::size_t FrameDataOffset = 6;       // BlockSize bytes
inline constexpr std::size_t FrameCrcOffset = 134;      // high byte; low byte at 135
inline constexpr std::size_t FrameCrcStart = FrameSync2Offset;  // the first sync byte is not covered
inline constexpr std::uint8_t SyncByte1 = 0x55;
inline constexpr std::uint8_t SyncByte2 = 0x87;
static_assert(FrameDataOffset == FrameAddressOffset + 3 && FrameCrcOffset == FrameDataOffset + BlockSize &&
              FrameSize == FrameCrcOffset + 2);

// A reply: the status byte, then a body whose length the status tells.
// Offsets into a body count from the byte after the status.
inline constexpr std::size_t ReplyStatusOffset = 0;
inline constexpr std::size_t ReplyBodyOffset = 1;
inline constexpr std::size_t FullReplyBodySize = 133;   // after any status but 11
inline constexpr std::size_t ReplyAddressOffset = 0;    // body: three bytes
inline constexpr std::size_t ReplyCountersOffset = 4;   // body: status 6's five 16-bit counters
inline constexpr std::size_t ReplyCrcOffset = 131;      // body: high byte; low byte at 132
inline constexpr std::size_t ShortReplyBodySize = 2;    // after status 11
inline constexpr std::size_t ShortReplyCrcOffset = 0;   // body: high byte; low byte at 1
inline constexpr std::size_t FullReplySize = ReplyBodyOffset + FullReplyBodySize;
inline constexpr std::size_t ShortReplySize = ReplyBodyOffset + ShortReplyBodySize;
inline constexpr std::size_t ReplyBodyBufferSize = 136;
static_assert(ReplyCrcOffset + 2 == FullReplyBodySize && ShortReplyCrcOffset + 2 == ShortReplyBodySize);
static_assert(ReplyCountersOffset + 5 * 2 <= ReplyCrcOffset && FullReplyBodySize <= ReplyBodyBufferSize);

using TxFrameBytes = std::array<std::uint8_t, FrameSize>;
using FullReplyBody = std::array<std::uint8_t, FullReplyBodySize>;
using ShortReplyBytes = std::array<std::uint8_t, ShortReplySize>;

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

// Whether FrameCrc feeds the reply's status byte through the CRC before the
// range: a reply's CRC covers its status, a frame's has none.
enum class CrcSeed { None, ReplyStatus };

// Crc16 over data[start, end) (end exclusive), preceded by `replyStatus`
// when `seed` says so. The three uses: frame (1, None, 134), full reply body
// (0, ReplyStatus, 131), short reply body (0, ReplyStatus, 0).
std::uint16_t FrameCrc(std::span<const std::uint8_t> data, std::size_t start, CrcSeed seed, std::size_t end,
                       std::uint8_t replyStatus = 0);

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
// Status 6: five big-endian counters from body offset 4.
std::array<std::uint16_t, 5> CounterValues(std::span<const std::uint8_t> body);

// The chip's side, for the simulator: a full reply body's address, counters
// and CRC, and the one short reply there is.
void SetReplyAddress(FullReplyBody& body, std::uint32_t address);
void SetCounterValues(FullReplyBody& body, const std::array<std::uint16_t, 5>& counters);
// Computes the CRC over the status and body bytes 0..130 and stores it at 131..132.
void SealFullReply(std::uint8_t status, FullReplyBody& body);
ShortReplyBytes ShortOkReply();

}  // namespace yelk
