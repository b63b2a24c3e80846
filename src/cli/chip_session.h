#pragma once
// The chip commands' link: the engine over the same serial adapter and reply
// timer the GUI uses, run in an event loop until each operation ends.
#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_errors.h"
#include "cli/console_view.h"
#include "cli/tracing_port.h"
#include "image/memory_image.h"
#include "link/engine.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"

namespace yelk::cli {

class ChipSession {
 public:
  ChipSession(const MemoryImage& image, bool trace);

  // COM1..COM4 (any case) or a device path. Throws PortError.
  void OpenPort(const std::string& port);

  // Gives the command and returns once the operation has ended; true for
  // its success message. Both throw PortError once the device has vanished
  // (the far end of a pty closed, the adapter unplugged): no reply can come.
  bool Run(void (OperationEngine::*command)());
  // Sends the execute command and waits until its bytes have left.
  bool Execute();

 private:
  void ThrowIfPortLost();

  std::unique_ptr<QCoreApplication> m_app;  // first: the port needs it
  SerialComm m_port;
  QtReplyTimer m_timer;
  ConsoleView m_view;
  std::unique_ptr<TracingPort> m_trace;
  OperationEngine m_engine;
  std::optional<OperationOutcome> m_outcome;
  bool m_portLost = false;
};

}  // namespace yelk::cli
