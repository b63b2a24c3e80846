// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-chipsim as a socket: its line stays open while the test takes
// chips out and puts new ones in through its standard input.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "link/frame.h"
#include "sim_process.h"

using namespace yelk;

namespace {

inline constexpr int ChipBytes = 0x8000;  // chip 3
inline constexpr int AnswerMs = 600;      // a frame and its reply take 0.3 s at 9600 baud

// The host's end, opened once for the whole test as a program keeps its port.
class Host {
 public:
  explicit Host(const QString& device) {
    m_fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios attributes{};
    if (m_fd >= 0 && ::tcgetattr(m_fd, &attributes) == 0) {
      ::cfmakeraw(&attributes);
      ::tcsetattr(m_fd, TCSANOW, &attributes);
    }
  }
  ~Host() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool isOpen() const { return m_fd >= 0; }

  bool send(const QByteArray& bytes) {
    return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
  }
  // The status of the reply to `command`, -1 when none came in time.
  int ask(std::uint8_t command, int waitMs = AnswerMs) {
    send(Frame(command));
    const QByteArray reply = read(int(FullReplySize), waitMs);
    return reply.isEmpty() ? -1 : std::uint8_t(reply[0]);
  }
  static QByteArray Frame(std::uint8_t command) {
    TxFrameBytes frame{};
    SetFrameHeader(frame, command, 0);
    SealFrame(frame);
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
  }

 private:
  QByteArray read(int count, int waitMs) {
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (bytes.size() < count && clock.elapsed() < waitMs) {
      pollfd watched{m_fd, POLLIN, 0};
      if (::poll(&watched, 1, int(waitMs - clock.elapsed())) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
      if (n > 0) bytes.append(chunk, n);
    }
    return bytes;
  }

  int m_fd = -1;
};

QByteArray Filled(int size, char byte) { return QByteArray(size, byte); }

}  // namespace

class TestSimSocketPty : public QObject {
  Q_OBJECT

 private slots:
  void chipsSwapOnOneLine();
  void startsEmpty();
  void chipPutInMidFrameTakesNoFrameOfItsTail();
  void refusedCommandsAreAnswered();
  void chipDumpsDirectoryIsMade();
  void socketOptionsNeedTheSocket_data();
  void socketOptionsNeedTheSocket();
};

// Each chip leaves with its own flash; the frames say which chip took them;
// the report counts the chips and the bytes nobody heard.
void TestSimSocketPty::chipsSwapOnOneLine() {
  QTemporaryDir dir;
  const QString fill = dir.filePath("fill.bin");
  QFile file(fill);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Filled(16, '\0')) == 16);
  file.close();
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.startSocket({"--chip", "3"}));
  Host host(sim.device());
  QVERIFY(host.isOpen());
  QCOMPARE(host.ask(CmdBlankCheck), int(StatusBlank));
  QCOMPARE(sim.takeOut(), 1u);
  QCOMPARE(host.ask(CmdErase, 300), -1);
  QCOMPARE(sim.putIn(fill), 2u);
  QCOMPARE(host.ask(CmdBlankCheck), int(StatusNotBlank));
  QCOMPARE(sim.takeOut(), 2u);
  QCOMPARE(sim.chipDump(2), Filled(16, '\0') + Filled(ChipBytes - 16, '\xFF'));
  QCOMPARE(sim.putIn(), 3u);
  QCOMPARE(host.ask(CmdBlankCheck), int(StatusBlank));
  QVERIFY(sim.stop());
  QCOMPARE(sim.chipDump(1), Filled(ChipBytes, '\xFF'));
  QCOMPARE(sim.chipDump(3), Filled(ChipBytes, '\xFF'));
  QCOMPARE(sim.dump(), sim.chipDump(3));
  const auto frames = sim.frames();
  QCOMPARE(frames.size(), 3);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(frames[i].chip, unsigned(i + 1));
    QCOMPARE(frames[i].command, unsigned(CmdBlankCheck));
  }
  QCOMPARE(sim.report().value("chips"), 3u);
  QCOMPARE(sim.report().value("blank_checks"), 3u);
  QCOMPARE(sim.report().value("bytes_while_empty"), unsigned(FrameSize));
  QCOMPARE(sim.report().value("violations"), 0u);
}

void TestSimSocketPty::startsEmpty() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.startSocket({"--chip", "3"}, true));
  Host host(sim.device());
  QCOMPARE(host.ask(CmdBlankCheck, 300), -1);
  QCOMPARE(sim.putIn(), 1u);
  QCOMPARE(host.ask(CmdBlankCheck), int(StatusBlank));
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("chips"), 1u);
}

// At the line rate a frame takes 142 ms: a chip put in 50 ms into it hears
// the rest as noise of no frame, quietly, and answers the next frame.
void TestSimSocketPty::chipPutInMidFrameTakesNoFrameOfItsTail() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.startSocket({"--chip", "3", "--baud", "9600"}, true));
  Host host(sim.device());
  QVERIFY(host.send(Host::Frame(CmdBlankCheck)));
  QTest::qWait(50);
  QCOMPARE(sim.putIn(), 1u);
  QTest::qWait(400);
  QCOMPARE(host.ask(CmdBlankCheck), int(StatusBlank));
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("frames"), 1u);
  QCOMPARE(sim.report().value("violations"), 0u);
  QVERIFY2(!sim.errors().contains("violation:"), sim.errors().constData());
}

void TestSimSocketPty::refusedCommandsAreAnswered() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.startSocket({"--chip", "3"}));
  QCOMPARE(sim.putIn(), 0u);  // chip 1 is in
  QCOMPARE(sim.takeOut(), 1u);
  QCOMPARE(sim.takeOut(), 0u);
  QCOMPARE(sim.putIn("/nonexistent/fill.bin"), 0u);
  QCOMPARE(sim.putIn(), 2u);
  QVERIFY(sim.stop());
}

// --chip-dumps naming a directory not made yet, as the README's example
// does: it is made, and each chip's flash lands in it; one that cannot be
// made ends the simulator before its line opens.
void TestSimSocketPty::chipDumpsDirectoryIsMade() {
  QTemporaryDir dir;
  const QString dumps = dir.filePath("shift/chips");
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--socket", "--chip-dumps", dumps}));
  QCOMPARE(sim.takeOut(), 1u);
  QCOMPARE(QFile(dumps + "/chip-1.bin").size(), qint64(ChipBytes));
  QVERIFY(sim.stop());
  QFile blocker(dir.filePath("file"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  QProcess refused;
  refused.start(YELKISP_CHIPSIM, {"--chip", "3", "--socket", "--chip-dumps", blocker.fileName() + "/chips"});
  QVERIFY(refused.waitForFinished(10000));
  QCOMPARE(refused.exitCode(), 1);
  QVERIFY(refused.readAllStandardError().contains("cannot make the directory"));
  QVERIFY(refused.readAllStandardOutput().isEmpty());
}

void TestSimSocketPty::socketOptionsNeedTheSocket_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("--empty") << QStringList{"--empty"};
  QTest::newRow("--chip-dumps") << QStringList{"--chip-dumps", "/tmp"};
}

void TestSimSocketPty::socketOptionsNeedTheSocket() {
  QFETCH(QStringList, arguments);
  QProcess sim;
  sim.start(YELKISP_CHIPSIM, arguments);
  QVERIFY(sim.waitForFinished(10000));
  QCOMPARE(sim.exitCode(), 2);
  QVERIFY(sim.readAllStandardError().contains("needs --socket"));
}

QTEST_GUILESS_MAIN(TestSimSocketPty)
#include "tst_sim_socket_pty.moc"
