// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --socket: the operator's hands, as commands on standard input, one a line:
//   out        take the chip out
//   in         put a new chip in (erased, or holding --fill-file)
//   in FILE    put in a chip holding FILE's bytes from address 0
// Each command is answered on standard output once it has taken effect (and
// the leaving chip's flash is written with --chip-dumps): "out N" or "in N"
// with the chip's number, or "error: ..." when it cannot be done. The end
// of standard input ends the commands, not the simulator.
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <cstdio>
#include <memory>

#include "sim_socket.h"

namespace yelk::sim {

class SocketControl : public QObject {
  Q_OBJECT

 public:
  // `fill` holds what every new chip starts with (empty: erased).
  SocketControl(SimSocket& socket, QByteArray fill, QObject* parent = nullptr);
  void Listen();

 private:
  void ReadInput();
  void Carry(const QByteArray& line);
  void PutIn(const QByteArray& path);

  SimSocket& m_socket;
  QByteArray m_fill;
  QByteArray m_pending;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

// The flash of each chip as it leaves, in DIR/chip-N.bin; false when one
// could not be written (said on stderr).
class ChipDumps {
 public:
  explicit ChipDumps(QString directory) : m_directory(std::move(directory)) {}
  void Write(unsigned chip, const ChipSimulator& leaving);
  bool Failed() const { return m_failed; }

 private:
  QString m_directory;
  bool m_failed = false;
};

// --frame-log: one line a frame as a chip took it, "chip command address",
// e.g. "2 9 00000"; written at once, so that it can be read mid-run.
class FrameLog {
 public:
  ~FrameLog();
  bool Open(const QString& path);
  void Write(unsigned chip, const TxFrameBytes& frame);

 private:
  std::FILE* m_file = nullptr;
};

}  // namespace yelk::sim
