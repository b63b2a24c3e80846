// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty_peer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Raw mode on the slave before anyone opens it, so that bytes written first
// by the peer are not cooked or echoed by the line discipline.
void MakeSlaveRaw(const char* path) {
  const int fd = ::open(path, O_RDWR | O_NOCTTY);
  if (fd < 0) return;
  termios attributes{};
  if (::tcgetattr(fd, &attributes) == 0) {
    ::cfmakeraw(&attributes);
    ::tcsetattr(fd, TCSANOW, &attributes);
  }
  ::close(fd);
}

}  // namespace

PtyPeer::PtyPeer() {
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (m_master < 0) return;
  if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
    closeMaster();
    return;
  }
  const char* name = ::ptsname(m_master);
  m_slavePath = QString::fromLocal8Bit(name);
  MakeSlaveRaw(name);
}

PtyPeer::~PtyPeer() { closeMaster(); }

bool PtyPeer::write(const QByteArray& bytes) {
  if (m_master < 0) return false;
  return ::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
}

QByteArray PtyPeer::received() {
  char chunk[512];
  ssize_t n = 0;
  while (m_master >= 0 && (n = ::read(m_master, chunk, sizeof chunk)) > 0) {
    m_received.append(chunk, static_cast<qsizetype>(n));
  }
  return m_received;
}

void PtyPeer::closeMaster() {
  if (m_master >= 0) ::close(m_master);
  m_master = -1;
}
