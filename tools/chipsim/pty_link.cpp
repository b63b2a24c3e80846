// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty_link.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace yelk::sim {

namespace {

using namespace std::chrono_literals;

inline constexpr int BitsPerByte = 10;  // start, 8 data, stop
inline constexpr auto PiecePause = 5ms;
inline constexpr int HostPollMs = 10;  // how soon a host's first frame is heard
inline constexpr auto BlockedRetry = 10ms;

// Raw mode before the host opens the slave, so nothing is cooked or echoed
// even if the host leaves the line as it found it.
void MakeSlaveRaw(const char* path) {
  const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  termios attributes{};
  if (::tcgetattr(fd, &attributes) == 0) {
    ::cfmakeraw(&attributes);
    ::cfsetspeed(&attributes, B9600);
    ::tcsetattr(fd, TCSANOW, &attributes);
  }
  ::close(fd);
}

}  // namespace

PtyLink::PtyLink(Timing timing, QObject* parent) : QObject(parent), m_timing(timing) {
  if (timing.baud != 0) m_byteTime = std::chrono::nanoseconds(1'000'000'000LL * BitsPerByte / timing.baud);
  m_tick.setSingleShot(true);
  m_tick.setTimerType(Qt::PreciseTimer);
  connect(&m_tick, &QTimer::timeout, this, &PtyLink::Tick);
  m_hostPoll.setInterval(HostPollMs);
  connect(&m_hostPoll, &QTimer::timeout, this, &PtyLink::CheckHostBack);
}

PtyLink::~PtyLink() {
  m_notifier.reset();
  if (m_master >= 0) ::close(m_master);
  // Remove the link only while it still points at our pty.
  if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).symLinkTarget() == m_slavePath) {
    QFile::remove(m_linkPath);
  }
}

bool PtyLink::Open(const QString& linkPath, QString& error) {
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
    error = QStringLiteral("cannot create a pseudo-terminal");
    return false;
  }
  const char* name = ::ptsname(m_master);
  m_slavePath = QString::fromLocal8Bit(name);
  MakeSlaveRaw(name);
  if (!linkPath.isEmpty()) {
    if (QFileInfo(linkPath).isSymLink()) QFile::remove(linkPath);
    if (!QFile::link(m_slavePath, linkPath)) {
      error = QStringLiteral("cannot create the link %1").arg(linkPath);
      return false;
    }
    m_linkPath = linkPath;
  }
  m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyLink::ReadMaster);
  return true;
}

void PtyLink::ReadMaster() {
  char chunk[1024];
  const ssize_t n = ::read(m_master, chunk, sizeof chunk);
  if (n > 0) {
    const QByteArray bytes(chunk, static_cast<qsizetype>(n));
    if (m_byteTime.count() == 0) {
      emit BytesReceived(bytes);
      return;
    }
    Enqueue(m_rx, m_rxClock, Clock::now(), bytes, 0ns);
    Schedule();
    return;
  }
  // With no slave open the master reports hang-up (EIO) on every poll: stop
  // watching it and look again now and then, or we would spin.
  if (n < 0 && errno == EIO) HostGone();
}

void PtyLink::HostGone() {
  m_notifier->setEnabled(false);
  m_rx.clear();
  m_tx.clear();
  m_hostPoll.start();
  emit HostClosed();
}

void PtyLink::CheckHostBack() {
  pollfd watched{m_master, POLLIN, 0};
  if (::poll(&watched, 1, 0) < 0 || (watched.revents & POLLHUP) != 0) return;
  m_hostPoll.stop();
  m_notifier->setEnabled(true);
}

void PtyLink::Send(const QByteArray& reply) {
  if (reply.isEmpty() || m_hostPoll.isActive()) return;  // nobody to hear it
  const Clock::time_point from = m_byteTime.count() != 0 ? m_arrival : Clock::now();
  if (!m_timing.splitReplies) {
    Enqueue(m_tx, m_txClock, from, reply, 0ns);
  } else {
    // Status byte alone, then the body in two halves.
    const qsizetype half = 1 + (reply.size() - 1) / 2;
    Enqueue(m_tx, m_txClock, from, reply.left(1), 0ns);
    Enqueue(m_tx, m_txClock, from, reply.mid(1, half - 1), PiecePause);
    Enqueue(m_tx, m_txClock, from, reply.mid(half), PiecePause);
  }
  Tick();
}

// A byte goes on the wire at `from` at the earliest, after the bytes queued
// before it.
void PtyLink::Enqueue(std::deque<Timed>& queue, Clock::time_point& clock, Clock::time_point from,
                      const QByteArray& bytes, std::chrono::nanoseconds pause) {
  if (bytes.isEmpty()) return;
  clock = std::max(clock, from) + pause;
  for (const char byte : bytes) {
    clock += m_byteTime;
    queue.push_back({clock, byte});
  }
}

void PtyLink::Tick() {
  WaitOutLastMillisecond();
  const auto now = Clock::now();
  DeliverDue(now);
  WriteDue(now);
  Schedule();
}

// The timer counts whole milliseconds and fires up to one early (see
// Schedule); the rest is slept here, so that every exchange is not stretched
// by up to a millisecond at each end.
void PtyLink::WaitOutLastMillisecond() {
  Clock::time_point next = Clock::time_point::max();
  if (!m_rx.empty()) next = m_rx.front().due;
  if (!m_tx.empty() && !m_outputBlocked) next = std::min(next, m_tx.front().due);
  if (next != Clock::time_point::max() && next - Clock::now() <= 1ms) std::this_thread::sleep_until(next);
}

void PtyLink::DeliverDue(Clock::time_point now) {
  QByteArray due;
  while (!m_rx.empty() && m_rx.front().due <= now) {
    due.append(m_rx.front().byte);
    m_arrival = m_rx.front().due;
    m_rx.pop_front();
  }
  if (!due.isEmpty()) emit BytesReceived(due);
}

void PtyLink::WriteDue(Clock::time_point now) {
  QByteArray due;
  for (const Timed& item : m_tx) {
    if (item.due > now) break;
    due.append(item.byte);
  }
  if (due.isEmpty()) return;
  const ssize_t written = ::write(m_master, due.constData(), static_cast<size_t>(due.size()));
  m_outputBlocked = written < 0 && errno == EAGAIN;
  if (written > 0) m_tx.erase(m_tx.begin(), m_tx.begin() + written);
  if (written < 0 && errno == EIO) HostGone();
}

void PtyLink::Schedule() {
  Clock::time_point next = Clock::time_point::max();
  if (!m_rx.empty()) next = m_rx.front().due;
  if (!m_tx.empty()) next = std::min(next, m_tx.front().due);
  if (next == Clock::time_point::max()) return;
  // A host that does not read fills the pty; retry now and then, not at once.
  if (m_outputBlocked) next = std::max(next, Clock::now() + BlockedRetry);
  const auto wait = std::chrono::floor<std::chrono::milliseconds>(next - Clock::now());
  m_tick.start(static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
}

}  // namespace yelk::sim
