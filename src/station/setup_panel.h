// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's set-up above its tiles: file and chip (or the main window's
// image), steps, a checklist of ports, the serial field and the source of
// its numbers, the log and the database. Asked for its values; locked while
// a round runs.
#include <QWidget>
#include <optional>

#include "station/station_setup.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace yelk {

class SetupPanel : public QWidget {
  Q_OBJECT

 public:
  // `fromWindow`: the image and chip are the main window's; the file and
  // chip fields are not offered.
  SetupPanel(bool fromWindow, QWidget* parent = nullptr);

  void Show(const StationSetup& setup);
  StationSetup Values() const;
  // Why the values cannot make a round, for what they cannot hold (a
  // serial start left empty); none when they can.
  std::optional<QString> Problem() const;
  void SetLocked(bool locked);
  // The parts the command line gave: shown, never to be changed here; the
  // tooltip says why. Kept so when the panel is unlocked after a round.
  void Fix(const FixedSetup& fixed);
  // The next number of a set-up that counts from a start.
  void SetSerialStart(std::uint64_t next);

  // Surveys the ports again, keeping the checked ones.
  void RefreshPorts();

 signals:
  void Changed();

 private:
  QLineEdit* AddLine(const char* name, const char* label, int row, int column);
  QWidget* FieldOf(SetupPart part) const;
  void ListPorts(const QStringList& checked);
  QStringList CheckedPorts() const;
  void ShowDatabase(const QString& target);
  QString DatabaseTarget() const;

  bool m_fromWindow;
  QLineEdit* m_file = nullptr;
  QComboBox* m_chip = nullptr;
  QCheckBox* m_erase;
  QCheckBox* m_verify;
  QCheckBox* m_autoStart;
  QListWidget* m_ports;
  QLineEdit* m_serial;
  QComboBox* m_source;
  QLineEdit* m_start;
  QLineEdit* m_serialFile;
  QLineEdit* m_serialName;
  QLineEdit* m_log;
  QLineEdit* m_database;
  QLineEdit* m_station;
  QLineEdit* m_expectCrc;
  QString m_databaseTarget;  // the whole target, its password too: never shown
  QString m_databaseShown;   // what the field shows for it
};

}  // namespace yelk
