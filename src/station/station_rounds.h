// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The production core's rounds run for the station on a thread of their own,
// with its own event loop: the ports, the reservation of numbers (a serial
// file's lock, the database) and the recording of results never hold up the
// window. What a round reports comes back to the window's thread as signals.
// With automatic start the thread runs a shift of sockets instead, from
// Begin to its end (Stop), reported through the same signals.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <memory>

#include "production/production_run.h"
#include "production/round_view.h"
#include "production/socket_shift.h"

// What a round reports travels to the window's thread as it is.
Q_DECLARE_METATYPE(yelk::production::ChipSummary)
Q_DECLARE_METATYPE(yelk::production::RoundReport)
Q_DECLARE_METATYPE(yelk::production::NoticeKind)
Q_DECLARE_METATYPE(yelk::production::SocketState)

namespace yelk {

class RoundsWorker;

class StationRounds : public QObject {
  Q_OBJECT

 public:
  explicit StationRounds(QObject* parent = nullptr);
  // Stops a running round and ends the thread.
  ~StationRounds() override;

  // Starts a round (or, with options.autoStart, a shift: always a new one):
  // with `fresh` (the set-up changed) on new rounds made from
  // `options` and `job`, else on the rounds already made, with `job`'s image.
  // The answer comes as RoundEnded, or as Refused when the round could not
  // start (nothing was sent to any chip then).
  void Begin(const production::ProductionOptions& options, const production::ChipJob& job, bool fresh);
  // Stops every chip of the running round; a round still waiting for its
  // numbers or the database ends that wait and starts no chip.
  void Stop();
  // Reaches the database `target` once, as a round would, and says how it
  // fared as DatabaseChanged (and Notice, for a database that cannot be
  // used); a Begin after it waits for it.
  void Probe(const QString& target);
  bool Running() const { return m_running; }
  // Asked from the rounds' thread, also while it waits.
  bool StopAsked() const { return m_stopAsked.load(); }
  // A probe's wait ends with a stop, and with the station (a round's does
  // not: its rows are still delivered as it closes).
  bool ProbeEnds() const { return m_stopAsked.load() || m_closing.load(); }

 signals:
  void PortOpened(int port, const QString& error);
  void ChipStarted(int port, const QVariant& serial);
  void ChipMessage(int port, const QString& text);
  void ChipProgress(int port, int position);
  void ChipEnded(int port, const production::ChipSummary& chip);
  // Every chip of the round, and the lines the operator must read.
  void RoundEnded(const production::RoundReport& report);
  // `stopped`: the reason is only a wait that Stop cut short.
  void Refused(const QString& reason, bool stopped);
  void Notice(production::NoticeKind kind, const QString& line);
  void DatabaseChanged(bool used, bool connected, qulonglong spooled);
  // Automatic start: a socket's state (SocketView).
  void SocketChanged(int port, production::SocketState state, const QString& detail);
  // The probe's database cannot be used, and why.
  void DatabaseRefused(const QString& reason);

 private:
  QThread m_thread;
  RoundsWorker* m_worker = nullptr;  // lives on m_thread
  bool m_running = false;
  std::atomic<bool> m_stopAsked{false};
  std::atomic<bool> m_closing{false};
};

}  // namespace yelk
