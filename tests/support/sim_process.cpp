// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_process.h"

#include <QFile>

namespace {

// Runs the simulator as a child process: start() learns the device from its first output line,
// stop() ends it politely and checks its exit, and report() and dump() read the files it was told
// to write. Those files lie in the object's temporary directory, so they must be read while the
// object lives.
inline constexpr int StartMs = 10000;
inline constexpr int StopMs = 10000;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

SimProcess::~SimProcess() {
  if (m_process.state() != QProcess::NotRunning) kill();
}

bool SimProcess::start(const QStringList& arguments) {
  if (!m_dir.isValid()) return false;
  const QStringList files = {"--link", m_dir.filePath("chip-tty"), "--report", m_dir.filePath("report"),
                             "--dump", m_dir.filePath("flash.bin")};
  m_process.start(m_program, arguments + files);
  if (!m_process.waitForStarted(StartMs)) return false;
  // The limit applies to each wait, not to the whole loop; a process that exits without a full
  // line ends the wait with false.
  while (!m_process.canReadLine()) {
    if (!m_process.waitForReadyRead(StartMs)) return false;
  }
  m_device = QString::fromLocal8Bit(m_process.readLine().trimmed());
  return !m_device.isEmpty();
}

bool SimProcess::startSocket(const QStringList& arguments, bool empty) {
  if (!m_dir.isValid()) return false;
  const QStringList socket = {"--socket", "--chip-dumps", m_dir.path(), "--frame-log", m_dir.filePath("frames")};
  return start(arguments + socket + (empty ? QStringList{"--empty"} : QStringList{}));
}

unsigned SimProcess::takeOut() { return command("out", "out "); }

unsigned SimProcess::putIn(const QString& fill) {
  return command(fill.isEmpty() ? QByteArray("in") : "in " + fill.toLocal8Bit(), "in ");
}

// One command and its answer, read a line at a time: nothing else comes on
// the simulator's stdout after its device.
unsigned SimProcess::command(const QByteArray& line, const QByteArray& answer) {
  m_process.write(line + '\n');
  while (!m_process.canReadLine()) {
    if (!m_process.waitForReadyRead(StartMs)) return 0;
  }
  const QByteArray reply = m_process.readLine().trimmed();
  return reply.startsWith(answer) ? reply.mid(answer.size()).toUInt() : 0;
}

QByteArray SimProcess::chipDump(unsigned chip) const {
  return ReadAll(m_dir.filePath(QStringLiteral("chip-%1.bin").arg(chip)));
}

QList<SimProcess::Frame> SimProcess::frames() const {
  QList<Frame> frames;
  for (const QByteArray& line : ReadAll(m_dir.filePath("frames")).split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() == 3) frames.append({fields[0].toUInt(), fields[1].toUInt(), fields[2].toUInt(nullptr, 16)});
  }
  return frames;
}

bool SimProcess::stop() {
  m_process.terminate();
  // On a timeout the process is still running, and the destructor kills it.
  const bool finished = m_process.waitForFinished(StopMs);
  m_errors = m_process.readAllStandardError();
  return finished && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

// The link goes with the chip, as an unplugged adapter's device does: the
// pty it named is free for any other program to take, and a test that opens
// it again must find nothing there, not someone else's terminal.
void SimProcess::kill() {
  m_process.kill();
  m_process.waitForFinished(StopMs);
  m_errors = m_process.readAllStandardError();
  QFile::remove(m_dir.filePath("chip-tty"));
}

QMap<QString, unsigned> SimProcess::report() const {
  QMap<QString, unsigned> counts;
  for (const QByteArray& line : ReadAll(m_dir.filePath("report")).split('\n')) {
    const auto equals = line.indexOf('=');
    // Skips the empty piece after the last newline and lines without a name before '='; a value
    // that is no number counts as 0.
    if (equals > 0) counts.insert(QString::fromLatin1(line.left(equals)), line.mid(equals + 1).toUInt());
  }
  return counts;
}

QByteArray SimProcess::dump() const { return ReadAll(m_dir.filePath("flash.bin")); }
