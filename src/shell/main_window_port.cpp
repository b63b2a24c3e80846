// The main window's serial port and reply timer: made with the window, the
// port opened at start-up from the settings and closed at the end.
#include <QLabel>

#include "common/texts.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "shell/main_window.h"

namespace yelk {

void TFormularz::CreatePort() {
  CommPort = new SerialComm(this);
  CommPort->setObjectName(QStringLiteral("CommPort"));
  Timer = new QtReplyTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->SetInterval(DefaultReplyInterval);
  Timer->SetEnabled(false);
}

// Port numbers 1..4 stand for COM1..COM4; any other number leaves the
// component at 0, which opens nothing. A failed open is not reported.
void TFormularz::OpenPortAtStart(std::uint8_t portNum) {
  Panels[3]->setText(QString::fromUtf8(text::PortNotConnected));
  if (portNum >= 1 && portNum <= 4) {
    Panels[3]->setText(QString::asprintf(text::PortPanelFormat, int(portNum)));
    CommPort->SetPortNum(portNum);
  }
  try {
    CommPort->Open();
  } catch (const std::exception&) {
    Panels[3]->setText(QString::fromUtf8(text::PortNotConnected));
  }
}

void TFormularz::ClosePort() {
  if (CommPort->Active()) CommPort->Close();
}

std::uint8_t TFormularz::PortNumber() const { return std::uint8_t(CommPort->PortNum()); }

}  // namespace yelk
