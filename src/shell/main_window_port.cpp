// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's serial port and reply timer: made with the window, the
// port opened at start-up from the settings, chosen again with the port
// dialog, and closed at the end.
#include <QLabel>
#include <utility>

#include "common/texts.h"
#include "link/engine.h"
#include "link/port_naming.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "link/serial_dialog.h"
#include "link/port_state_text.h"
#include "production/port_identity.h"
#include "shell/main_window.h"
#include "ui/message_box.h"

namespace yelk {

void TFormularz::CreatePort() {
  m_port = new SerialComm(this);
  m_port->setObjectName(QStringLiteral("CommPort"));
  m_replyTimer = new QtReplyTimer(this);
  m_replyTimer->setObjectName(QStringLiteral("Timer"));
  m_replyTimer->SetInterval(ReplyTimeoutMs);
  m_replyTimer->SetEnabled(false);
}

// Port numbers 1..4 stand for COM1..COM4; any other number leaves the
// component at 0, which opens nothing. A failed open shows no message box:
// the port panel's tooltip says why.
void TFormularz::OpenPortAtStart(std::uint8_t portNum) {
  m_panels[PortPanel]->setText(QString::fromUtf8(text::PortNotConnected));
  if (IsComPort(portNum)) {
    m_panels[PortPanel]->setText(QString::asprintf(text::PortPanelFormat, int(portNum)));
    m_port->SetPortNum(portNum);
  }
  m_panels[PortPanel]->setToolTip(m_port->DeviceName());
  try {
    m_port->Open();
  } catch (const std::exception& error) {
    ShowPortClosed(text::PortNotConnected, OpenFailureReason(error, m_port->DeviceName()));
  }
}

void TFormularz::ClosePort() {
  if (m_port->Active()) m_port->Close();
}

// One device has one owner: a station round on this window's device has it
// to itself until the round ends, when the window opens it again.
// An operation of the window's own on the line keeps the port: the station
// then finds the device in use, as it is.
void TFormularz::LendPortTo(const QStringList& stationPorts) {
  if (!m_port->Active() || m_engine->ReplyDue()) return;
  const std::string own = m_port->DeviceName().toStdString();
  for (const QString& port : stationPorts) {
    if (!production::SameDevice(own, port.toStdString())) continue;
    m_port->Close();
    m_portLent = true;
    m_panels[PortPanel]->setToolTip(QString::fromUtf8(text::PortLentToStation).arg(m_port->DeviceName()));
    return;
  }
}

bool TFormularz::PortLent() {
  if (!m_portLent) return false;
  ShowMessage(nullptr, text::PortUnavailable, QString::fromUtf8(text::PortLentToStation).arg(m_port->DeviceName()));
  return true;
}

void TFormularz::TakePortBack() {
  if (!std::exchange(m_portLent, false)) return;
  const QString device = m_port->DeviceName();
  try {
    m_port->Open();
    m_panels[PortPanel]->setToolTip(device);
  } catch (const std::exception& error) {
    ShowPortClosed(text::PortNotConnected, OpenFailureReason(error, device));
  }
}

void TFormularz::ShowPortClosed(const char* panelText, const QString& reason) {
  m_portClosedReason = reason;
  m_panels[PortPanel]->setText(QString::fromUtf8(panelText));
  m_panels[PortPanel]->setToolTip(reason);
}

// The port stays closed for as long as the dialog is shown: an operation on
// the line ends now, saying why, rather than a reply time-out later blaming
// the chip. The port panel tells the two failures apart: no full stop after
// a failed choice, a full stop after a failed reopen on Cancel.
void TFormularz::ChoosePortCommand() {
  if (PortLent()) return;
  unsigned previous = 0;
  if (m_port->Active()) {
    previous = m_port->PortNum();
    m_port->Close();
    m_engine->PortClosed(text::PortClosedMidOperation);
  }
  if (const std::optional<std::uint8_t> chosen = m_serialDialog->Ask(previous))
    OpenChosenPort(*chosen);
  else
    ReopenPreviousPort(previous);
}

void TFormularz::OpenChosenPort(std::uint8_t chosen) {
  m_port->SetPortNum(chosen);
  const unsigned number = m_port->PortNum();
  if (!OpenPortOrReport(text::PortNotConnected)) return m_serialDialog->UncheckAll();
  if (IsComPort(number)) m_panels[PortPanel]->setText(QString::asprintf(text::PortPanelFormat, int(number)));
}

// On success the panel still shows the port that was open before.
void TFormularz::ReopenPreviousPort(unsigned previous) {
  m_port->SetPortNum(previous);
  OpenPortOrReport(text::PortNotConnectedAfterCancel);
}

// A failed open is told in a message box, with why and what to do under it
// and in the port panel's tooltip; the port is then left without a number
// and the port panel shows `panelText`. An open port's tooltip names its
// device.
bool TFormularz::OpenPortOrReport(const char* panelText) {
  const QString device = m_port->DeviceName();
  try {
    m_port->Open();
    m_panels[PortPanel]->setToolTip(device);
    return true;
  } catch (const std::exception& error) {
    const QString reason = OpenFailureReason(error, device);
    ShowPortClosed(panelText, reason);
    ShowMessage(nullptr, text::PortUnavailable, reason);
    m_port->SetPortNum(0);
    return false;
  }
}

std::uint8_t TFormularz::PortNumber() const { return std::uint8_t(m_port->PortNum()); }

}  // namespace yelk
