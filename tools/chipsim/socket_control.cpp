// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket_control.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

#include <cerrno>

#include "sim_files.h"

namespace yelk::sim {

namespace {

// The flush matters when stdout is a pipe, which is fully buffered: a program waiting for the
// answer would otherwise not see it.
void Answer(const QByteArray& line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

SocketControl::SocketControl(SimSocket& socket, QByteArray fill, QObject* parent)
    : QObject(parent), m_socket(socket), m_fill(std::move(fill)) {}

void SocketControl::Listen() {
  m_notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &SocketControl::ReadInput);
}

// Reads once per activation, so a read can end inside a line. The rest waits in m_pending: "ou"
// and then "t\nin\n" carry out "out" and "in", in that order.
void SocketControl::ReadInput() {
  char chunk[512];
  const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // A descriptor at its end stays readable, so an enabled notifier would fire without pause.
    m_notifier->setEnabled(false);  // the end of the input: no more commands
    return;
  }
  m_pending.append(chunk, static_cast<qsizetype>(n));
  for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
    const QByteArray line = m_pending.left(end).trimmed();
    m_pending.remove(0, end + 1);
    if (!line.isEmpty()) Carry(line);
  }
}

// The line arrives trimmed, so "in" followed only by spaces matches the bare form and gets the
// fill contents.
void SocketControl::Carry(const QByteArray& line) {
  if (line == "out") {
    const auto chip = m_socket.TakeOut();
    return Answer(chip ? "out " + QByteArray::number(*chip) : "error: the socket is empty");
  }
  if (line == "in") return PutIn({});
  if (line.startsWith("in ")) return PutIn(line.mid(3).trimmed());
  Answer("error: unknown command " + line + " (out, in, in FILE)");
}

// A named file replaces the fill contents entirely; the two are not merged. An unreadable file is
// answered before the socket is touched. `contents` has to outlive the call below, which gets only
// a view of its bytes.
void SocketControl::PutIn(const QByteArray& path) {
  QByteArray contents = m_fill;
  if (!path.isEmpty()) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) return Answer("error: cannot read " + path);
    contents = file.readAll();
  }
  const auto bytes = reinterpret_cast<const std::uint8_t*>(contents.constData());
  const auto chip = m_socket.PutIn(SimSocket::Clock::now(), {bytes, static_cast<std::size_t>(contents.size())});
  Answer(chip ? "in " + QByteArray::number(*chip) : "error: a chip is in the socket");
}

// A failure is remembered for good: a later chip written successfully does not clear m_failed.
void ChipDumps::Write(unsigned chip, const ChipSimulator& leaving) {
  const QString path = QDir(m_directory).filePath(QStringLiteral("chip-%1.bin").arg(chip));
  if (WriteDump(path, leaving.Flash())) return;
  std::fprintf(stderr, "yelkisp-chipsim: cannot write %s\n", qPrintable(path));
  m_failed = true;
}

FrameLog::~FrameLog() {
  if (m_file) std::fclose(m_file);
}

bool FrameLog::Open(const QString& path) {
  m_file = std::fopen(QFile::encodeName(path).constData(), "w");
  return m_file != nullptr;
}

// Does nothing unless Open() succeeded. The command is printed in decimal and the address in hex,
// padded to five digits: command 33 at 0x1F40 on chip 1 gives "1 33 01F40".
void FrameLog::Write(unsigned chip, const TxFrameBytes& frame) {
  if (!m_file) return;
  std::fprintf(m_file, "%u %u %05X\n", chip, unsigned(frame[FrameCommandOffset]), unsigned(FrameAddress(frame)));
  std::fflush(m_file);
}

}  // namespace yelk::sim
