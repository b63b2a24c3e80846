// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/frame.h"

#include <algorithm>

#include "image/crc16.h"

namespace yelk {

// Builds the command frames sent to the boot loader, then checks and decodes its replies. The
// setters may fill header and data in either order, but SealFrame has to come last, since it
// computes the CRC over what they wrote. Sent frames and replies share FrameCrc; for a reply, the
// status byte held apart from the body is stepped in first, as if the two were one run of bytes.
// No state is kept here: callers own the buffers.
std::uint16_t FrameCrc(std::span<const std::uint8_t> data, std::size_t start, std::uint8_t seeded,
                       std::size_t end, std::uint8_t replyStatus) {
  std::uint16_t r = 0;
  if (seeded == 1) r = Crc16Step(r, replyStatus);
  end = std::min(end, data.size());
  // An empty range leaves the seed as the result: (0, 1, 0) gives the CRC of the status byte
  // alone.
  if (start < end) r = Crc16(data.subspan(start, end - start), r);
  return r;
}

// Stores the low 24 bits, so 0x012380 becomes 01 23 80. A CRC already in the frame goes stale and
// needs SealFrame again.
void SetFrameAddress(TxFrameBytes& frame, std::uint32_t address) {
  frame[3] = static_cast<std::uint8_t>(address >> 16);
  frame[4] = static_cast<std::uint8_t>(address >> 8);
  frame[5] = static_cast<std::uint8_t>(address);
}

void SetFrameHeader(TxFrameBytes& frame, std::uint8_t command, std::uint32_t address) {
  frame[0] = SyncByte1;
  frame[1] = SyncByte2;
  frame[2] = command;
  SetFrameAddress(frame, address);
}

void SetFrameData(TxFrameBytes& frame, std::span<const std::uint8_t, BlockSize> block) {
  std::copy(block.begin(), block.end(), frame.begin() + FrameDataOffset);
}

void SealFrame(TxFrameBytes& frame) {
  std::uint16_t c = FrameCrc(frame, 1, 0, FrameCrcOffset);
  frame[FrameCrcOffset] = static_cast<std::uint8_t>(c >> 8);
  frame[FrameCrcOffset + 1] = static_cast<std::uint8_t>(c);
}

std::uint32_t FrameAddress(std::span<const std::uint8_t> frame) {
  return (std::uint32_t(frame[3]) << 16) | (std::uint32_t(frame[4]) << 8) | frame[5];
}

bool FrameCrcPasses(std::span<const std::uint8_t, FrameSize> frame) {
  std::uint16_t received = static_cast<std::uint16_t>((frame[FrameCrcOffset] << 8) | frame[FrameCrcOffset + 1]);
  return FrameCrc(frame, 1, 0, FrameCrcOffset) == received;
}

bool FullReplyPasses(std::uint8_t status, std::span<const std::uint8_t> body) {
  // The size test protects the fixed indexes below; bytes past 132 are ignored, so the larger
  // receive buffer can be passed whole.
  if (body.size() < FullReplyBodySize) return false;
  std::uint16_t received = static_cast<std::uint16_t>((body[131] << 8) | body[132]);
  return FrameCrc(body, 0, 1, 131, status) == received;
}

bool ShortReplyPasses(std::span<const std::uint8_t> body) {
  if (body.size() < ShortReplyBodySize) return false;
  std::uint16_t received = static_cast<std::uint16_t>((body[0] << 8) | body[1]);
  return FrameCrc(body, 0, 1, 0, StatusShortOk) == received;
}

std::uint32_t ReplyAddressOf(std::span<const std::uint8_t> body) {
  return (std::uint32_t(body[0]) << 16) | (std::uint32_t(body[1]) << 8) | body[2];
}

std::array<std::uint16_t, 5> CounterValues(std::span<const std::uint8_t> body) {
  std::array<std::uint16_t, 5> counters{};
  for (std::size_t i = 0; i < counters.size(); ++i)
    counters[i] = static_cast<std::uint16_t>((body[4 + 2 * i] << 8) | body[5 + 2 * i]);
  return counters;
}

}  // namespace yelk
