// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// yelkisp-chipsim run by a test: started on a pty link in a temporary
// directory, stopped with SIGTERM so that it writes its report and flash dump.
// Started as a socket, the test takes its chip out and puts new ones in while
// the line stays, and reads each chip's flash and the frames each one took.
#include <QByteArray>
#include <QList>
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
  // As start, as a socket (--socket, --chip-dumps, --frame-log), with its
  // first chip in unless `empty`.
  bool startSocket(const QStringList& arguments, bool empty = false);
  QString device() const { return m_device; }
  qint64 pid() const { return m_process.processId(); }

  // The socket's chip out, or a new one in (holding the raw file `fill` when
  // given): once the simulator says it is done, the chip's number; 0 when it
  // refused (an empty socket, a socket with a chip in) or did not answer.
  unsigned takeOut();
  unsigned putIn(const QString& fill = {});
  // The flash of chip `chip` (1 first) as it left the socket.
  QByteArray chipDump(unsigned chip) const;
  // The frames chips took so far, in order.
  struct Frame {
    unsigned chip;
    unsigned command;
    unsigned address;
  };
  QList<Frame> frames() const;
  // SIGTERM and wait; then report() and dump() hold what it wrote.
  bool stop();
  // The simulator vanishes at once, as an unplugged adapter would.
  void kill();

  QMap<QString, unsigned> report() const;
  QByteArray dump() const;
  QByteArray errors() const { return m_errors; }

 private:
  unsigned command(const QByteArray& line, const QByteArray& answer);

  QString m_program;
  QTemporaryDir m_dir;
  QProcess m_process;
  QString m_device;
  QByteArray m_errors;
};
