// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's end of the line: a pseudo-terminal whose slave the host
// opens as its serial port, with an optional stable symlink to it. A pty
// moves bytes instantly, so the link paces both directions itself when a
// baud rate is given. The master stays open for the whole run, so the host
// may close and reopen the port at will.
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

namespace yelk::sim {

class PtyLink : public QObject {
  Q_OBJECT

 public:
  struct Timing {
    unsigned baud = 0;          // 0: no pacing
    bool splitReplies = false;  // send each reply in three pieces with pauses
  };

  explicit PtyLink(Timing timing, QObject* parent = nullptr);
  ~PtyLink() override;

  // Creates the pty and, when `linkPath` is not empty, the symlink to it.
  bool Open(const QString& linkPath, QString& error);
  QString SlavePath() const { return m_slavePath; }
  // One byte's time on the paced line; 0 when unpaced.
  std::chrono::nanoseconds ByteTime() const { return m_byteTime; }
  void Send(const QByteArray& reply);

 signals:
  void BytesReceived(const QByteArray& bytes);  // as they finish arriving on the wire
  void HostClosed();                            // the host closed its port

 private:
  using Clock = std::chrono::steady_clock;
  struct Timed {
    Clock::time_point due;
    char byte;
  };

  void ReadMaster();
  void HostGone();
  void CheckHostBack();
  void Tick();
  void DeliverDue(Clock::time_point now);
  void WriteDue(Clock::time_point now);
  void Schedule();
  void Enqueue(std::deque<Timed>& queue, Clock::time_point& clock, Clock::time_point from,
               const QByteArray& bytes, std::chrono::nanoseconds pause);
  void WaitOutLastMillisecond();

  Timing m_timing;
  std::chrono::nanoseconds m_byteTime{0};
  int m_master = -1;
  QString m_slavePath;
  QString m_linkPath;
  std::unique_ptr<QSocketNotifier> m_notifier;
  QTimer m_tick;
  QTimer m_hostPoll;
  std::deque<Timed> m_rx;
  std::deque<Timed> m_tx;
  Clock::time_point m_rxClock{};
  Clock::time_point m_txClock{};
  // When the bytes being delivered finished arriving on the wire: the chip
  // starts its reply then, not when the simulator's timer came round to it.
  Clock::time_point m_arrival{};
  bool m_outputBlocked = false;
};

}  // namespace yelk::sim
