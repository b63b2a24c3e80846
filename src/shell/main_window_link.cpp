// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's chip link: the operation engine over the window's serial
// port, reply timer, message line, progress bar and image. The programming
// commands forward to it.
#include <QAction>
#include <QLabel>

#include "common/texts.h"
#include "image/image_document.h"
#include "link/engine.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "link/user_config.h"
#include "link/user_config_values.h"
#include "shell/main_window.h"
#include "shell/window_engine_view.h"
#include "ui/message_box.h"

namespace yelk {

namespace {

// "Tylko bloki z danymi", kept in the user's configuration file: off, the
// runs cover the whole chip.
const QString DataBlocksOnlyKey = QStringLiteral("window/dataBlocksOnly");

}  // namespace

void TFormularz::CreateEngine() {
  m_engineView = std::make_unique<WindowEngineView>(*m_message, *m_progress, *m_gridModel);
  m_engine = std::make_unique<OperationEngine>(*m_port, *m_replyTimer, *m_engineView, m_document->Image());
  m_engineView->SetEngine(m_engine.get());
  // Some endings (the counter report) leave without a word to the view.
  m_engine->SetOperationEndedListener([this](OperationOutcome) { m_engineView->UpdateBarText(); });
  connect(m_port, &SerialComm::OnRxChar, this, [this] { m_engine->BytesArrived(); });
  connect(m_replyTimer, &QtReplyTimer::OnTimer, this, [this] { m_engine->ReplyTimedOut(); });
  connect(m_port, &SerialComm::DeviceLost, this, &TFormularz::PortWentAway);
  const bool dataBlocksOnly = ConfigFlag(ReadUserConfig()->Settings(), DataBlocksOnlyKey, false);
  findChild<QAction*>(QStringLiteral("Datablocksonly1"))->setChecked(dataBlocksOnly);
  m_engine->SetRunToImageData(dataBlocksOnly);
}

void TFormularz::ProgramCommand() {
  if (!PortUnusable()) m_engine->Program();
}
void TFormularz::VerifyCommand() {
  if (!PortUnusable()) m_engine->Verify();
}
void TFormularz::EraseCommand() {
  if (!PortUnusable()) m_engine->Erase();
}
void TFormularz::BlankCheckCommand() {
  if (!PortUnusable()) m_engine->BlankCheck();
}
void TFormularz::AbortCommand() { m_engine->Abort(); }
void TFormularz::ExecuteCommand() {
  if (!PortUnusable()) m_engine->Execute();
}

// A closed port sends nothing: the command would wait out the reply
// time-out and then blame the chip. The commands stay enabled; the port may
// be chosen again at any time.
bool TFormularz::PortUnusable() {
  if (PortLent()) return true;
  if (m_port->Active()) return false;
  ShowMessage(nullptr, text::PortUnavailable, m_portClosedReason);
  return true;
}

// The menu item has checked or cleared itself; a run already going keeps the
// extent it began with.
void TFormularz::DataBlocksOnlyCommand() {
  const bool on = findChild<QAction*>(QStringLiteral("Datablocksonly1"))->isChecked();
  m_engine->SetRunToImageData(on);
  ChangeUserConfig([on](QSettings& config) { config.setValue(DataBlocksOnlyKey, on); });
}

// The adapter has closed the port already. A running operation ends at once
// saying the port was lost, rather than waiting out the reply time-out and
// blaming the chip; the next chip command says the port is gone.
void TFormularz::PortWentAway() {
  const QString device = m_port->DeviceName();
  ShowPortClosed(text::PortNotConnected, QString::fromUtf8(text::PortWhyLost).arg(device));
  m_engine->PortLost(device.toStdString());
}

}  // namespace yelk
