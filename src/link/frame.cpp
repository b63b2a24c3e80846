// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/frame.h"

#include <algorithm>

#include "image/crc16.h"

namespace yelk {

namespace {

// Turns addresses, image blocks and counters into wire bytes and back, for both ends of the line.
// A frame or full reply is filled in first and sealed last: sealing runs FrameCrc over the
// finished bytes and stores the result behind them. The checks compute the same CRC over the same
// range and compare it with the stored one. No state is kept between calls; every buffer belongs
// to the caller.
std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

void Put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

std::uint32_t Get24(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t(bytes[at]) << 16) | (std::uint32_t(bytes[at + 1]) << 8) | bytes[at + 2];
}

// Only the low 24 bits of `value` are stored: 0x01234567 becomes 23 45 67.
void Put24(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 16);
  Put16(bytes, at + 1, static_cast<std::uint16_t>(value));
}

}  // namespace

std::uint16_t FrameCrc(std::span<const std::uint8_t> data, std::size_t start, CrcSeed seed, std::size_t end,
                       std::uint8_t replyStatus) {
  std::uint16_t r = 0;
  if (seed == CrcSeed::ReplyStatus) r = Crc16Step(r, replyStatus);
  // An `end` past the data is cut back to its size, so the subspan below stays inside the buffer.
  // An empty range is valid and leaves just the seed's CRC, as the short reply needs.
  end = std::min(end, data.size());
  if (start < end) r = Crc16(data.subspan(start, end - start), r);
  return r;
}

// The stored CRC covers these bytes, so a frame whose address changes must be sealed again before
// it is sent.
void SetFrameAddress(TxFrameBytes& frame, std::uint32_t address) { Put24(frame, FrameAddressOffset, address); }

void SetFrameHeader(TxFrameBytes& frame, std::uint8_t command, std::uint32_t address) {
  frame[FrameSync1Offset] = SyncByte1;
  frame[FrameSync2Offset] = SyncByte2;
  frame[FrameCommandOffset] = command;
  SetFrameAddress(frame, address);
}

void SetFrameData(TxFrameBytes& frame, std::span<const std::uint8_t, BlockSize> block) {
  std::copy(block.begin(), block.end(), frame.begin() + FrameDataOffset);
}

void SealFrame(TxFrameBytes& frame) {
  Put16(frame, FrameCrcOffset, FrameCrc(frame, FrameCrcStart, CrcSeed::None, FrameCrcOffset));
}

std::uint32_t FrameAddress(std::span<const std::uint8_t> frame) { return Get24(frame, FrameAddressOffset); }

bool FrameCrcPasses(std::span<const std::uint8_t, FrameSize> frame) {
  return FrameCrc(frame, FrameCrcStart, CrcSeed::None, FrameCrcOffset) == Get16(frame, FrameCrcOffset);
}

bool FullReplyPasses(std::uint8_t status, std::span<const std::uint8_t> body) {
  // The size is tested before the CRC bytes at 131 and 132 are read. Bytes beyond the body's 133
  // are ignored.
  if (body.size() < FullReplyBodySize) return false;
  return FrameCrc(body, 0, CrcSeed::ReplyStatus, ReplyCrcOffset, status) == Get16(body, ReplyCrcOffset);
}

// Takes no status: the caller must already have read status 11. With the CRC range empty, the two
// bytes are checked against the CRC of that status alone.
bool ShortReplyPasses(std::span<const std::uint8_t> body) {
  if (body.size() < ShortReplyBodySize) return false;
  return FrameCrc(body, 0, CrcSeed::ReplyStatus, ShortReplyCrcOffset, StatusShortOk) ==
         Get16(body, ShortReplyCrcOffset);
}

std::uint32_t ReplyAddressOf(std::span<const std::uint8_t> body) { return Get24(body, ReplyAddressOffset); }

// Reads body bytes 4 to 13 without a size check, so the caller passes a body at least that long.
std::array<std::uint16_t, 5> CounterValues(std::span<const std::uint8_t> body) {
  std::array<std::uint16_t, 5> counters{};
  for (std::size_t i = 0; i < counters.size(); ++i) counters[i] = Get16(body, ReplyCountersOffset + 2 * i);
  return counters;
}

void SetReplyAddress(FullReplyBody& body, std::uint32_t address) { Put24(body, ReplyAddressOffset, address); }

void SetCounterValues(FullReplyBody& body, const std::array<std::uint16_t, 5>& counters) {
  for (std::size_t i = 0; i < counters.size(); ++i) Put16(body, ReplyCountersOffset + 2 * i, counters[i]);
}

// Must follow SetReplyAddress and SetCounterValues, whose bytes the CRC covers.
void SealFullReply(std::uint8_t status, FullReplyBody& body) {
  Put16(body, ReplyCrcOffset, FrameCrc(body, 0, CrcSeed::ReplyStatus, ReplyCrcOffset, status));
}

ShortReplyBytes ShortOkReply() {
  ShortReplyBytes reply{};
  reply[ReplyStatusOffset] = StatusShortOk;
  const std::uint16_t crc =
      FrameCrc(std::span(reply).subspan(ReplyBodyOffset), 0, CrcSeed::ReplyStatus, ShortReplyCrcOffset, StatusShortOk);
  Put16(std::span(reply).subspan(ReplyBodyOffset), ShortReplyCrcOffset, crc);
  return reply;
}

}  // namespace yelk
