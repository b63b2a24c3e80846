// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's chip link: the operation engine over the window's serial
// port, reply timer, message line, progress bar and image. The programming
// commands forward to it.
#include <QLabel>

#include "common/texts.h"
#include "link/engine.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "shell/main_window.h"
#include "shell/window_engine_view.h"

namespace yelk {

void TFormularz::CreateEngine() {
  m_engineView = std::make_unique<WindowEngineView>(*this);
  Engine = std::make_unique<OperationEngine>(*CommPort, *Timer, *m_engineView, Image);
  // Some endings (the counter report) leave without a word to the view.
  Engine->SetOperationEndedListener([this](OperationOutcome) { m_engineView->UpdateBarText(); });
  connect(CommPort, &SerialComm::OnRxChar, this, [this] { Engine->BytesArrived(); });
  connect(Timer, &QtReplyTimer::OnTimer, this, [this] { Engine->ReplyTimedOut(); });
  connect(CommPort, &SerialComm::DeviceLost, this, &TFormularz::PortWentAway);
}

void TFormularz::Start1Click() {
  Trace("Start1Click");
  Engine->Program();
}

void TFormularz::Stop2Click() {
  Trace("Stop2Click");
  Engine->Verify();
}

void TFormularz::Erase1Click() {
  Trace("Erase1Click");
  Engine->Erase();
}

void TFormularz::Blankcheck1Click() {
  Trace("Blankcheck1Click");
  Engine->BlankCheck();
}

void TFormularz::Tab5Click() {
  Trace("Tab5Click");
  Engine->Abort();
}

void TFormularz::Tab6Click() {
  Trace("Tab6Click");
  Engine->Execute();
}

// The adapter has closed the port already. A running operation is left to
// its reply time-out, which tells the user the chip is not answering.
void TFormularz::PortWentAway() { Panels[3]->setText(QString::fromUtf8(text::PortNotConnected)); }

}  // namespace yelk
