// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The far end of a pseudo-terminal for tests of the serial adapter: the test
// opens slavePath() with the adapter and plays the other side here.
// received() takes in what has arrived by now, so poll it with QTRY_*: no
// notifier, because with no slave open the master reports EIO for ever.
#include <QByteArray>
#include <QString>

class PtyPeer {
 public:
  PtyPeer();
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool isOpen() const { return m_master >= 0; }
  QString slavePath() const { return m_slavePath; }
  bool write(const QByteArray& bytes);
  // Everything the adapter has sent so far (cumulative).
  QByteArray received();
  void clearReceived() { m_received.clear(); }
  // The peer vanishes: the adapter's reads fail from now on.
  void closeMaster();

 private:
  int m_master = -1;
  QString m_slavePath;
  QByteArray m_received;
};
