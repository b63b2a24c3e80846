// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In-memory port, timer and view for driving the operation engine in tests.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/engine_seams.h"

namespace yelk::testing {

using Bytes = std::vector<std::uint8_t>;

// A receive queue the test fills and a log of every block written.
class FakePort : public LinkPort {
 public:
  std::deque<std::uint8_t> received;
  std::vector<Bytes> written;
  bool refuseWrites = false;
  // Called inside the next WriteBuf, then cleared: a port that finds itself
  // gone as it writes says so there, sends nothing and returns true, as a
  // closed port does.
  std::function<void()> duringNextWrite;
  std::size_t largestRead = 0;  // the largest count one ReadBuf asked for
  int emptied = 0;              // ReadText calls

  void Push(const Bytes& bytes) { received.insert(received.end(), bytes.begin(), bytes.end()); }

  std::size_t ReadBufUsed() override { return received.size(); }
  std::size_t ReadBuf(std::uint8_t* buffer, std::size_t count) override {
    largestRead = std::max(largestRead, count);
    std::size_t n = std::min(count, received.size());
    std::copy_n(received.begin(), n, buffer);
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  void ReadText() override {
    received.clear();
    ++emptied;
  }
  bool WriteBuf(const std::uint8_t* buffer, std::size_t count) override {
    if (const auto gone = std::exchange(duringNextWrite, nullptr)) {
      gone();
      return true;
    }
    if (refuseWrites) return false;
    written.emplace_back(buffer, buffer + count);
    return true;
  }
};

// Keeps the rules of the window timer: an equal value changes nothing, a new
// interval while enabled restarts the countdown. `countdowns` counts every
// countdown started or restarted.
class FakeTimer : public ReplyTimer {
 public:
  unsigned interval = 8000;
  bool enabled = false;
  int countdowns = 0;
  std::vector<unsigned> intervals;  // every interval that took effect

  unsigned Interval() const override { return interval; }
  void SetInterval(unsigned milliseconds) override {
    if (milliseconds == interval) return;
    interval = milliseconds;
    intervals.push_back(milliseconds);
    if (enabled) ++countdowns;
  }
  bool Enabled() const override { return enabled; }
  void SetEnabled(bool on) override {
    if (on == enabled) return;
    enabled = on;
    if (on) ++countdowns;
  }
};

class FakeView : public EngineView {
 public:
  std::vector<std::string> messages;  // every text written to the message line
  std::vector<int> progress;          // every position the bar was set to
  std::vector<std::string> boxes;
  std::vector<std::string> errors;
  int refreshes = 0;

  std::string Message() const { return messages.empty() ? std::string() : messages.back(); }
  int Progress() const { return progress.empty() ? -1 : progress.back(); }

  void SetMessage(const std::string& text) override { messages.push_back(text); }
  void SetProgress(int position) override { progress.push_back(position); }
  void ShowMessage(const std::string& text) override { boxes.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void RefreshGrid() override { ++refreshes; }
};

}  // namespace yelk::testing
