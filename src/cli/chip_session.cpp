/*
 * Drives the link engine from a command that must block until the chip has answered. Port data and
 * timer expiry arrive as Qt signals and are passed to the engine, whose listener stores the
 * outcome that Run waits for. OpenPort has to succeed before Run or Execute has a port to talk
 * through. Execute waits for no outcome, only for its bytes to leave.
 */
#include "cli/chip_session.h"

#include <unistd.h>

#include <QEventLoop>
#include <iostream>

#include "common/texts.h"

namespace yelk::cli {

namespace {

constexpr int FlushMs = 5000;  // 136 bytes take 0.15 s at 9600 baud

// Null when the process already has an application, since Qt allows just one. The arguments are
// static because QCoreApplication keeps references to them for its whole life.
std::unique_ptr<QCoreApplication> EventLoopApp() {
  if (QCoreApplication::instance()) return nullptr;
  static int argc = 1;
  static char name[] = "yelkisp-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

// "COM3" gives 3, while "COM5" or "COM10" gives nullopt and OpenPort then treats the text as a
// device path.
std::optional<unsigned> ComPortNumber(const std::string& port) {
  if (port.size() != 4) return std::nullopt;
  const std::string prefix = port.substr(0, 3);
  if ((prefix != "COM" && prefix != "com") || port[3] < '1' || port[3] > '4') return std::nullopt;
  return unsigned(port[3] - '0');
}

const char* KindWord(PortOpenError::Kind kind) {
  switch (kind) {
    case PortOpenError::Kind::NoDevice: return "no port";
    case PortOpenError::Kind::Absent: return "absent";
    case PortOpenError::Kind::Busy: return "busy";
    case PortOpenError::Kind::NoPermission: return "no permission";
    case PortOpenError::Kind::Other: break;
  }
  return "failed";
}

}  // namespace

// The engine talks to the tracing port when there is one, else straight to the serial port. It
// holds references to the members declared before it, so it must stay after them.
ChipSession::ChipSession(const MemoryImage& image, bool trace)
    : m_app(EventLoopApp()),
      m_view(std::cout, std::cerr, isatty(STDERR_FILENO) == 1),
      m_trace(trace ? std::make_unique<TracingPort>(m_port, std::cerr) : nullptr),
      m_engine(m_trace ? static_cast<LinkPort&>(*m_trace) : m_port, m_timer, m_view, image) {
  QObject::connect(&m_port, &SerialComm::OnRxChar, [this] { m_engine.BytesArrived(); });
  QObject::connect(&m_timer, &QtReplyTimer::OnTimer, [this] { m_engine.ReplyTimedOut(); });
  m_engine.SetOperationEndedListener([this](OperationOutcome outcome) { m_outcome = outcome; });
}

void ChipSession::OpenPort(const std::string& port) {
  if (const auto number = ComPortNumber(port))
    m_port.SetPortNum(*number);
  else
    m_port.SetDevicePath(QString::fromStdString(port));
  try {
    m_port.Open();
  } catch (const PortOpenError& error) {
    throw PortError(std::string(text::PortUnavailable) + " (" + KindWord(error.kind()) + ": " + error.what() + ")");
  }
}

// Polling the outcome between events keeps the listener free of loop
// plumbing; an operation reports its end from inside an entry point.
bool ChipSession::Run(void (OperationEngine::*command)()) {
  // Cleared before the command, because an operation may end inside that call. Clearing it
  // afterwards would lose the outcome and leave the loop waiting.
  m_outcome.reset();
  (m_engine.*command)();
  while (!m_outcome) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (*m_outcome == OperationOutcome::Stalled) {
    std::cerr << text::CliStalled << std::endl;
    return false;
  }
  return *m_outcome == OperationOutcome::Success;
}

bool ChipSession::Execute() {
  m_engine.Execute();
  return m_port.Flush(FlushMs);
}

}  // namespace yelk::cli
