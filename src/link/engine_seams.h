// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three seams through which the operation engine meets the world. The Qt
// layer implements them over QSerialPort, QTimer and the main window; tests
// implement them in memory.
#include <cstddef>
#include <cstdint>
#include <string>

namespace yelk {

class LinkPort {
 public:
  virtual ~LinkPort() = default;
  // Bytes waiting in the receive queue; 0 when the port is closed.
  virtual std::size_t ReadBufUsed() = 0;
  // Moves up to `count` waiting bytes into `buffer`; never waits.
  virtual std::size_t ReadBuf(std::uint8_t* buffer, std::size_t count) = 0;
  // Drops every waiting byte.
  virtual void ReadText() = 0;
  // Queues `count` bytes and returns at once. A closed port sends nothing and
  // returns true; false means the bytes could not be queued.
  virtual bool WriteBuf(const std::uint8_t* buffer, std::size_t count) = 0;
};

// How long the engine waits for a reply: the timer's interval from the
// start, and the step the engine adds per bad full reply.
inline constexpr unsigned ReplyTimeoutMs = 8000;

class ReplyTimer {
 public:
  virtual ~ReplyTimer() = default;
  virtual unsigned Interval() const = 0;
  // Writing an equal value changes nothing; changing it while enabled
  // restarts the countdown.
  virtual void SetInterval(unsigned milliseconds) = 0;
  virtual bool Enabled() const = 0;
  // On starts a countdown (unless already running); off cancels it.
  virtual void SetEnabled(bool enabled) = 0;
};

class EngineView {
 public:
  virtual ~EngineView() = default;
  virtual void SetMessage(const std::string& text) = 0;  // the message line
  virtual void SetProgress(int position) = 0;            // 0..1000
  virtual void ShowMessage(const std::string& text) = 0; // modal, returns when closed
  virtual void ShowError(const std::string& text) = 0;   // the standard error box
  virtual void RefreshGrid() = 0;
};

}  // namespace yelk
