// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a chip sits in a socket: about every half second the port gets a
// blank check, a frame that changes nothing on a chip, and a short wait for
// its reply (frame and reply take 0.3 s at 9600 baud). A reply whose CRC
// passes is a chip; silence is none; bytes that make no reply (a damaged
// reply, a chip with a poor contact, noise) are neither. A reply
// still coming in when the wait ends (a slower line or chip) is waited for
// once more. The probe holds the port while the socket waits; a chip's
// session takes it over.
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "common/phrase.h"
#include "link/serial_comm.h"

namespace yelk::production {

enum class ProbeAnswer {
  Chip,      // a reply came
  Nothing,   // not a byte in time: the socket may be empty
  Garbled,   // bytes that made no reply: something is there, not a chip to start
  NoPort,    // the port could not be opened, or went away
};

class ChipProbe {
 public:
  // How often the socket is asked, and how long a reply is waited for.
  static constexpr int PollMs = 500;
  static constexpr int AnswerMs = 420;

  using Heard = std::function<void(ProbeAnswer answer)>;

  explicit ChipProbe(std::string port);
  ~ChipProbe();
  ChipProbe(const ChipProbe&) = delete;
  ChipProbe& operator=(const ChipProbe&) = delete;

  // Opens the port and asks now, then every PollMs; `heard` after each ask.
  void Start(Heard heard);
  // Closes the port; nothing more is heard.
  void Stop();
  bool Asking() const { return bool(m_heard); }
  // Why the port could not be opened, when the last answer was NoPort.
  const text::Message& PortError() const { return m_portError; }

 private:
  void Ask();
  void Read();
  void Answered(ProbeAnswer answer);

  std::string m_portName;
  SerialComm m_port;
  QTimer m_poll;
  QTimer m_wait;
  Heard m_heard;
  std::vector<std::uint8_t> m_reply;
  text::Message m_portError;
  bool m_waiting = false;
  bool m_waitedOnce = false;  // the wait was drawn out for a reply coming in
};

}  // namespace yelk::production
