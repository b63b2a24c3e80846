// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One port's tile on the station, to be read from across the bench: the
// port's short name, its state in a word and a colour (the word alone tells
// it to a colour-blind operator), the progress with the time left, the
// chip's serial number and its last message. Type sizes follow the window's
// font, so the system's font size scales the tile.
#include <QFrame>
#include <QString>
#include <QVariant>
#include <optional>

#include "link/progress_text.h"
#include "production/round_view.h"
#include "production/socket_view.h"

class QLabel;

namespace yelk {

class PortTile : public QFrame {
  Q_OBJECT

 public:
  // Passed is a verified chip (or a run that programs nothing); Unverified a
  // chip programmed without a verify; Stopped one whose run a stop ended.
  enum class State { Waiting, Opening, Working, Passed, Unverified, Failed, Stopped };

  PortTile(const QString& port, QWidget* parent = nullptr);

  // A new round: the tile waits for its chip; a failure from the last round
  // goes only now.
  void Reset();
  void PortFailed(const QString& error);
  void Started(const QVariant& serial);
  void Message(const QString& text);
  void Progress(int position);
  void Ended(production::ChipOutcome outcome, const QString& result, const QVariant& serial);

  // The type's size against the window's font: smaller when many tiles
  // share the window.
  void SetScale(double scale);
  // Automatic start: the socket waits for a chip (WŁÓŻ UKŁAD), for its
  // chip to be taken out (the result stays, with "wyjmij układ"), for the
  // database, or cannot open its port. A running chip shows as in a round.
  void Socket(production::SocketState state, const QString& detail);

  State CurrentState() const { return m_state; }
  QString StateWord() const;
  QString SerialText() const;
  QString MessageText() const;
  QString ProgressText() const;

  // The port's short name: the last part of a path, the by-id name's
  // adapter serial where there is one.
  static QString ShortName(const QString& port);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The last chip's verdict, kept while the chip stays in its socket.
  struct Verdict {
    production::ChipOutcome outcome;
    QString result;
    QVariant serial;
  };

  void SetState(State state, const QString& word);
  void ShowTakeOut();
  bool HasEnded() const;
  void ApplyFonts();

  State m_state = State::Waiting;
  QLabel* m_name;
  QLabel* m_word;
  QLabel* m_progress;
  QLabel* m_serial;
  QLabel* m_message;
  yelk::ProgressText m_progressText;  // "45% — 2:10", as the main window's bar
  double m_scale = 1.0;
  std::optional<Verdict> m_verdict;
  bool m_portDown = false;  // BŁĄD is the socket's port, not its chip
};

}  // namespace yelk
