// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's serial port and reply timer: made with the window, the
// port opened at start-up from the settings, chosen again with the port
// dialog, and closed at the end.
#include <QLabel>

#include "common/texts.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "link/serial_dialog.h"
#include "shell/main_window.h"
#include "ui/message_box.h"

namespace yelk {

void TFormularz::CreatePort() {
  CommPort = new SerialComm(this);
  CommPort->setObjectName(QStringLiteral("CommPort"));
  Timer = new QtReplyTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->SetInterval(ReplyTimeoutMs);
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

namespace {

bool IsComPort(unsigned portNum) { return portNum >= 1 && portNum <= 4; }

}  // namespace

// The port stays closed for as long as the dialog is shown. The port panel
// tells the two failures apart: no full stop after a failed choice, a full
// stop after a failed reopen on Cancel.
void TFormularz::Changeserialport1Click() {
  Trace("Changeserialport1Click");
  unsigned previous = 0;
  if (CommPort->Active()) {
    previous = CommPort->PortNum();
    CommPort->Close();
  }
  if (IsComPort(previous)) SerialDialog->CheckChoice(previous);
  if (SerialDialog->Execute())
    OpenChosenPort();
  else
    ReopenPreviousPort(previous);
}

void TFormularz::OpenChosenPort() {
  CommPort->SetPortNum(SerialDialog->PortNumber);
  const unsigned chosen = CommPort->PortNum();
  if (!OpenPortOrReport(text::PortNotConnected)) return SerialDialog->UncheckAll();
  if (IsComPort(chosen)) Panels[3]->setText(QString::asprintf(text::PortPanelFormat, int(chosen)));
}

// On success the panel still shows the port that was open before.
void TFormularz::ReopenPreviousPort(unsigned previous) {
  CommPort->SetPortNum(previous);
  OpenPortOrReport(text::PortNotConnectedAfterCancel);
}

// A failed open is told in a message box; the port is then left without a
// number and the port panel shows `panelText`.
bool TFormularz::OpenPortOrReport(const char* panelText) {
  try {
    CommPort->Open();
    return true;
  } catch (const std::exception&) {
    ShowMessage(nullptr, text::PortUnavailable);
    CommPort->SetPortNum(0);
    Panels[3]->setText(QString::fromUtf8(panelText));
    return false;
  }
}

std::uint8_t TFormularz::PortNumber() const { return std::uint8_t(CommPort->PortNum()); }

}  // namespace yelk
