// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// With several ports at 9600 baud every reply trickles in a byte at a time on
// each port, and a loop woken for every byte of every port spends its time
// waking: sixteen chips take some 15,000 wakes a second. While a reply is part
// way in on any port, the loop pauses before it waits, so that one wake takes
// in what every port received meanwhile, as a UART's receive FIFO or a USB
// adapter's latency timer batch bytes anyway. The pause ends early when the
// nearest reply can be complete, so that no reply waits for it.
#include <QMetaObject>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace yelk::production {

// At most this long, as an FTDI adapter's latency timer holds bytes anyway. A
// full reply (134 bytes) cannot begin and end within it, so only a short
// reply (3 bytes) on one port while another port is part way into a full one
// is seen up to this much later; chips of one kind answer in one form.
inline constexpr std::chrono::microseconds BatchPause{16000};
// One byte on the line: ten bits at 9600 baud.
inline constexpr std::chrono::microseconds ByteTime{1042};

class WakeBatching {
 public:
  // `fewestBytesMissing`: of the replies part way in, the fewest bytes one of
  // them still lacks; nothing when none is. Called before each wait of the
  // current thread's event loop. The event dispatcher must exist.
  explicit WakeBatching(std::function<std::optional<std::size_t>()> fewestBytesMissing);
  ~WakeBatching();
  WakeBatching(const WakeBatching&) = delete;
  WakeBatching& operator=(const WakeBatching&) = delete;

 private:
  QMetaObject::Connection m_connection;
};

}  // namespace yelk::production
