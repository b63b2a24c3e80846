// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// yelkisp-chipsim run by a test: started on a pty link in a temporary
// directory, stopped with SIGTERM so that it writes its report and flash dump.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimProcess {
 public:
  explicit SimProcess(const QString& program) : m_program(program) {}
  ~SimProcess();

  // Starts with `arguments` plus --link, --report and --dump; returns once
  // the simulator has printed its device.
  bool start(const QStringList& arguments);
  QString device() const { return m_device; }
  // SIGTERM and wait; then report() and dump() hold what it wrote.
  bool stop();
  // The simulator vanishes at once, as an unplugged adapter would.
  void kill();

  QMap<QString, unsigned> report() const;
  QByteArray dump() const;
  QByteArray errors() const { return m_errors; }

 private:
  QString m_program;
  QTemporaryDir m_dir;
  QProcess m_process;
  QString m_device;
  QByteArray m_errors;
};
