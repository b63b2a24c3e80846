// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Stanowisko produkcyjne": the production line for the people at the bench.
// The set-up above, a tile per port in a grid that fills the window (the
// tiles shrink with their number, then scroll, so that the buttons and the
// counts stay in sight), a big Start (Enter, Space) and Przerwij (Esc), and
// the shift's counts and the database's state in a strip below. The rounds
// are the production core's, run on a thread of their own (StationRounds);
// the window only shows what they report and passes on Start and Przerwij.
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "image/memory_image.h"
#include "production/round_view.h"
#include "station/station_setup.h"
#include "station/work_rate.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace yelk {

class ImagePanel;
class PortTile;
class ShiftPanel;
class StationShift;
class SetupPanel;
class StationRounds;
class UserConfigVoice;

class StationWindow : public QWidget {
  Q_OBJECT

 public:
  // Gives the image of each round at its start; none: the set-up's file.
  using ImageSource = std::function<MemoryImage()>;

  // `setup`: what the window starts with (the user's configuration, or the
  // command line's options over it); `fixed`: the parts the command line
  // gave, which the set-up does not let be changed. Counting from a start,
  // the set-up's start goes on from the station's record of its numbers
  // when a run ended before the set-up could be saved. A set-up with a
  // database reaches it at once, to say whether it is there.
  StationWindow(const StationSetup& setup, ImageSource image = {}, QWidget* parent = nullptr,
                FixedSetup fixed = {});
  ~StationWindow() override;

  // Start and Przerwij, as the buttons and keys do.
  void StartRound();
  void StopRound();
  bool RoundRunning() const;
  // A round of automatic start: a shift of sockets.
  bool ShiftRunning() const;
  // A stop signal: the window closes as after "Tak" at its question, without
  // asking; a running round is stopped, its chips recorded as the window goes.
  void CloseForStopSignal();
  const std::vector<PortTile*>& Tiles() const { return m_tiles; }

 signals:
  // A round is about to open `ports` (the owner of one of them lets go of it
  // until RoundFinished).
  void RoundStarting(const QStringList& ports);
  // Every chip of the round has ended and its result is recorded (or the
  // round could not start).
  void RoundFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // What the strip says of the set-up's database.
  enum class DatabaseState { Unused, Unchecked, Checking, Connected, Lost };

  void CreateControls(bool fromWindow);
  void CreateStrip(QVBoxLayout& layout);
  void ConnectRounds();
  void ConnectDatabase();
  void MakeTiles(const QStringList& ports);
  std::optional<MemoryImage> RoundImage(const StationSetup& setup);
  void Lock(bool running);
  void Refuse(const QString& text);
  void ShowProblem(const QString& text);
  void ClearWaitNotice();
  void ChipEnded(int port, const production::ChipSummary& chip);
  void RoundEnded(const production::RoundReport& report);
  void ShowCounts();
  void ShowDatabase(DatabaseState state, qulonglong spooled = 0);
  void FollowDatabaseTarget();
  void SaveSetup(const StationSetup& setup);
  void SpeakForUserConfig();

  ImageSource m_image;
  SetupPanel* m_setup = nullptr;
  ImagePanel* m_imagePanel = nullptr;
  ShiftPanel* m_shiftPanel = nullptr;
  QScrollArea* m_tileScroll = nullptr;
  QWidget* m_tileArea = nullptr;
  QGridLayout* m_tileGrid = nullptr;
  std::vector<PortTile*> m_tiles;
  QPushButton* m_start = nullptr;
  QPushButton* m_stop = nullptr;
  QLabel* m_countsLabel = nullptr;
  QLabel* m_database = nullptr;
  QLabel* m_notice = nullptr;
  StationRounds* m_rounds = nullptr;
  QTimer* m_countsClock = nullptr;  // chips an hour move with the time

  std::optional<StationSetup> m_started;  // the set-up the current rounds were made from
  int m_startedChip = 0;
  QSet<QString> m_serialFilesSeen;  // gave numbers to a round of this window
  QStringList m_notLogged;          // this round's chips the log could not keep
  StationShift* m_shift = nullptr;  // the counts and charts under the tiles
  WorkRate m_rate;
  QSet<int> m_chipsRunning;  // a shift's sockets whose chip runs: the shift's work
  QString m_databaseTarget;  // the one the strip speaks of
  DatabaseState m_databaseState = DatabaseState::Unused;
  bool m_waitShown = false;  // the message line says what the round waits for
  bool m_closingUnasked = false;
  std::unique_ptr<UserConfigVoice> m_configVoice;
};

}  // namespace yelk
