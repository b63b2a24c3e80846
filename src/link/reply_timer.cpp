// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/reply_timer.h"

#include <limits>

namespace yelk {

QtReplyTimer::QtReplyTimer(QObject* parent) : QObject(parent) {
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(static_cast<int>(m_interval));
  connect(&m_timer, &QTimer::timeout, this, &QtReplyTimer::OnTimer);
}

// QTimer::setInterval restarts a running timer even for an equal value, so
// equal writes must not reach it.
void QtReplyTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == m_interval) return;
  m_interval = milliseconds;
  const unsigned limit = std::numeric_limits<int>::max();
  m_timer.setInterval(static_cast<int>(milliseconds < limit ? milliseconds : limit));
}

// QTimer::start restarts a running timer, so only a stopped one is started.
void QtReplyTimer::SetEnabled(bool enabled) {
  if (enabled == m_timer.isActive()) return;
  if (enabled) {
    m_timer.start();
  } else {
    m_timer.stop();
  }
}

}  // namespace yelk
