// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's chip commands against yelkisp-chipsim paced at 9600 baud,
// offscreen, the 64 KiB chip (W78E516B) with a 2 KiB image:
//  1. Programuj and Porównaj with "Tylko bloki z danymi", from the click to
//     the result, against the wire time of the frames and replies of the
//     image's blocks (goal at most 1.02x);
//  2. a second Programuj clicked while the first one's frame or reply is on
//     the line, at moments spread over one exchange: from the click to the
//     second command's first frame written, against what is left of the
//     exchange on the wire (frame out, then reply back) and one reply time.
// Usage: yelk-bench-window-link [SAMPLES]   (default 24 clicks)
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/image_document.h"
#include "shell/main_window.h"

using namespace yelk;

namespace {

constexpr int Baud = 9600;
constexpr double ByteMs = 10.0 * 1000 / Baud;  // start, 8 data, stop
constexpr double FrameMs = 136 * ByteMs;
constexpr double ReplyMs = 134 * ByteMs;
constexpr double ExchangeMs = FrameMs + ReplyMs;
constexpr int ImageBytes = 2048;
constexpr int Blocks = ImageBytes / 128;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark failed: %s\n", what);
  std::exit(1);
}

// Runs the event loop until `done` holds or `ms` pass; false on the latter.
template <class Done>
bool WaitFor(Done done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

struct Window {
  TFormularz& w;
  QLineEdit* message = w.findChild<QLineEdit*>(QStringLiteral("Komunikat"));
  QProgressBar* bar = w.findChild<QProgressBar*>(QStringLiteral("Progress"));
  QSerialPort* device = w.findChild<QSerialPort*>(QStringLiteral("CommPortDevice"));

  void Trigger(const char* name) { w.findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
  // Milliseconds from the click to `result` in the message line.
  double TimedRun(const char* command, const char* result) {
    QElapsedTimer clock;
    clock.start();
    Trigger(command);
    Check(WaitFor([&] { return message->text() == QString::fromUtf8(result); }, 120000), result);
    return clock.nsecsElapsed() / 1e6;
  }
};

void RunsAsLongAsTheData(Window& window) {
  const double wire = Blocks * ExchangeMs;
  std::printf("Tylko bloki z danymi, %d blocks: wire time %.1f ms (frames and full replies at %d baud)\n",
              Blocks, wire, Baud);
  for (const auto& [command, result] : {std::pair{"Start1", "Układ zaprogramowany."},
                                        std::pair{"Stop2", "Wynik sprawdzenia pozytywny."}}) {
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(window.TimedRun(command, result));
    std::sort(runs.begin(), runs.end());
    std::printf("  %-6s median %.1f ms, best %.1f ms: %.4fx the wire time (goal at most 1.02x)\n", command,
                runs[1], runs[0], runs[1] / wire);
  }
}

// Each sample: a Programuj run, its second block frame just written, then
// the second Programuj after a random part of one exchange.
void SecondClick(Window& window, int samples) {
  std::vector<double> delays, extras, duringReply;
  qint64 written = 0;
  QObject::connect(window.device, &QSerialPort::bytesWritten, [&](qint64 n) { written += n; });
  QRandomGenerator random(8086);
  for (int i = 0; i < samples; ++i) {
    window.Trigger("Start1");
    Check(WaitFor([&] { return window.bar->value() >= 2 * 1000 / Blocks; }, 10000), "a block accepted");
    QElapsedTimer sent;
    sent.start();
    const int offset = int(random.bounded(int(ExchangeMs)));
    Check(WaitFor([&] { return sent.elapsed() >= offset; }, 5000), "wait");
    const qint64 before = written;
    QElapsedTimer click;
    click.start();
    const double since = sent.nsecsElapsed() / 1e6;
    window.Trigger("Start1");
    Check(WaitFor([&] { return written > before; }, 20000), "the second command's frame");
    const double delay = click.nsecsElapsed() / 1e6;
    delays.push_back(delay);
    extras.push_back(delay - std::max(0.0, ExchangeMs - since));
    if (since >= FrameMs) duringReply.push_back(delay);
    Check(WaitFor([&] { return window.message->text() == QString::fromUtf8("Układ zaprogramowany."); }, 20000),
          "the second run's end");
  }
  std::sort(delays.begin(), delays.end());
  std::sort(extras.begin(), extras.end());
  std::printf("Second Programuj during a run, %d clicks spread over one exchange (%.1f ms; one reply %.1f ms):\n",
              samples, ExchangeMs, ReplyMs);
  std::printf("  click to its first frame: median %.1f ms, max %.1f ms (%.2fx one reply time)\n",
              delays[delays.size() / 2], delays.back(), delays.back() / ReplyMs);
  std::printf("  beyond the rest of the exchange on the wire: median %.1f ms, max %.1f ms\n",
              extras[extras.size() / 2], extras.back());
  if (!duringReply.empty())
    std::printf("  %zu clicks while the reply came: max %.1f ms (%.2fx one reply time)\n", duringReply.size(),
                *std::max_element(duringReply.begin(), duringReply.end()),
                *std::max_element(duringReply.begin(), duringReply.end()) / ReplyMs);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  Check(dir.isValid(), "temporary directory");
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
  QApplication app(argc, argv);
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24;

  QProcess sim;
  sim.start(QStringLiteral(YELKISP_CHIPSIM), {"--chip", "1", "--baud", QString::number(Baud)});
  Check(sim.waitForReadyRead(10000), "yelkisp-chipsim started");
  const QByteArray device = sim.readLine().trimmed();
  qputenv("YELKISP_COM1", device);
  const QString settings = dir.filePath(QStringLiteral("YelkISP.cfg"));
  {
    QFile file(settings);
    Check(file.open(QIODevice::WriteOnly) && file.write("DORWANE ISP Configuration File\r\n1\r\n1\r\n") > 0,
          "settings file");
  }
  {
    TFormularz w(settings);
    Window window{w};
    Check(window.message && window.bar && window.device, "the window's parts");
    QRandomGenerator random(1);
    for (std::uint32_t a = 0; a < ImageBytes; ++a) w.Document().SetByte(a, std::uint8_t(random.bounded(255)));
    window.Trigger("Datablocksonly1");
    RunsAsLongAsTheData(window);
    SecondClick(window, samples);
  }
  sim.terminate();
  sim.waitForFinished(5000);
  return 0;
}
