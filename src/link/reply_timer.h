// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reply timer over QTimer, with the rules the engine relies on: writing
// an equal value changes nothing, turning Enabled on when it is already on
// leaves the countdown running, and a new Interval restarts a running one.
#include <QObject>
#include <QTimer>

#include "link/engine_seams.h"

namespace yelk {

class QtReplyTimer : public QObject, public ReplyTimer {
  Q_OBJECT

 public:
  explicit QtReplyTimer(QObject* parent = nullptr);

  unsigned Interval() const override { return m_interval; }
  void SetInterval(unsigned milliseconds) override;
  bool Enabled() const override { return m_timer.isActive(); }
  void SetEnabled(bool enabled) override;

 signals:
  // A countdown ran out. The timer repeats until it is turned off.
  void OnTimer();

 private:
  QTimer m_timer;
  unsigned m_interval = ReplyTimeoutMs;
};

}  // namespace yelk
