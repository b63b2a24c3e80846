// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/production_socket.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "common/texts.h"
#include "image/serial_stamp.h"
#include "production/chip_session.h"

namespace yelk::production {

ProductionSocket::ProductionSocket(std::size_t index, std::string port, ProductionView& view, Shift shift,
                                   bool trace)
    : m_index(index),
      m_port(std::move(port)),
      m_view(view),
      m_shift(std::move(shift)),
      m_trace(trace),
      m_probe(m_port) {}

ProductionSocket::~ProductionSocket() = default;

void ProductionSocket::GoLive(const MemoryImage& image, std::vector<ChipStep> steps, bool chipLeftIn) {
  Load(image, std::move(steps));
  m_live = true;
  m_seenEmpty = !chipLeftIn;
  m_silentAsks = 0;
  m_lastResult.clear();
  SetState(chipLeftIn ? SocketState::TakeOut : SocketState::WaitingForChip);
  m_probe.Start([this](ProbeAnswer answer) { Heard(answer); });
}

// A chip that answers starts only when the socket was seen empty since its
// last chip; a port that cannot be opened forgets nothing of that.
void ProductionSocket::Heard(ProbeAnswer answer) {
  if (answer == ProbeAnswer::NoPort) return SetState(SocketState::NoPort, m_probe.PortError().shown);
  if (answer == ProbeAnswer::Nothing) {
    if (++m_silentAsks >= SilentAsksForEmpty) m_seenEmpty = true;
  } else {
    m_silentAsks = 0;  // a damaged reply is no sign of an empty socket
    if (answer == ProbeAnswer::Chip && m_seenEmpty && m_shift.takesChips()) return ChipCame();
  }
  if (m_seenEmpty)
    SetState(SocketState::WaitingForChip);
  else
    SetState(SocketState::TakeOut, m_lastResult);
}

void ProductionSocket::Load(const MemoryImage& image, std::vector<ChipStep> steps) {
  m_image = std::make_unique<MemoryImage>(image);
  m_steps = std::move(steps);
}

// The probe lets go of the port and the chip's session takes it.
void ProductionSocket::ChipCame() {
  m_probe.Stop();
  m_seenEmpty = false;
  m_silentAsks = 0;
  TakeChip();
}

// The shift then gives the chip its number, or lets it go without one.
void ProductionSocket::TakeChip() {
  m_serial.reset();
  MakeSession();
  m_shift.chipArrived(*this);
}

void ProductionSocket::MakeSession() {
  m_session = std::make_unique<ChipSession>(m_port, std::make_unique<MemoryImage>(*m_image), m_view.ChipView(m_index),
                                            m_trace ? m_view.Trace(m_index) : nullptr);
  m_session->Open();
}

// A chip still in when its number comes after a wait gets its session back.
void ProductionSocket::Numbered(std::optional<std::uint64_t> serial, const std::optional<SerialField>& field) {
  if (std::exchange(m_watching, false)) {
    m_probe.Stop();
    MakeSession();
  }
  if (!m_session || m_running) return;  // stopped, or taken out, while its number was on its way: skipped
  m_serial = serial;
  if (serial && field && !StampSerial(*field, *serial, m_session->Image()))
    m_session->Refuse(text::Compose(text::SerialNotStamped, std::to_string(*serial)));
  Launch();
}

// A live socket's chip may be taken out while it waits: its port goes back
// to the probe, and a socket seen empty lets the chip go, so that its
// number, when it comes, is not run on an empty socket.
void ProductionSocket::WaitsForDatabase(const std::string& reason) {
  if (!m_watching && (!m_session || m_running)) return;
  SetState(SocketState::WaitingForDatabase, reason);
  if (m_watching || !m_live) return;
  m_session.reset();  // nothing was sent to it
  m_watching = true;
  m_silentAsks = 0;
  m_probe.Start([this](ProbeAnswer answer) { Watched(answer); });
}

void ProductionSocket::Watched(ProbeAnswer answer) {
  if (answer == ProbeAnswer::Chip || answer == ProbeAnswer::Garbled) {
    m_silentAsks = 0;
    return;
  }
  if (answer != ProbeAnswer::NoPort && ++m_silentAsks < SilentAsksForEmpty) return;
  m_probe.Stop();
  m_watching = false;
  m_seenEmpty = true;
  m_silentAsks = 0;
  SetState(SocketState::WaitingForChip);
  if (m_live) m_probe.Start([this](ProbeAnswer heard) { Heard(heard); });
}

// A port that did not open ends the chip at once, with the reason.
void ProductionSocket::Launch() {
  if (m_session->IsOpen()) m_view.ChipStarted(m_index, m_serial);
  m_running = true;
  SetState(SocketState::Running);
  m_shift.chipStarting();
  m_session->Start(m_steps, [this] { Ended(); });
}

// Called from inside the session: it goes from the loop.
void ProductionSocket::Ended() {
  m_running = false;
  m_shift.chipEnded(*this);
  m_lastResult = m_session->Result();
  SetState(SocketState::TakeOut, m_lastResult);
  QTimer::singleShot(0, &m_events, [this] { Release(); });
}

void ProductionSocket::Release() {
  m_session.reset();
  m_serial.reset();
  if (m_live) {
    m_probe.Start([this](ProbeAnswer answer) { Heard(answer); });
    return;
  }
  SetState(SocketState::Closed);
  m_shift.settled();
}

void ProductionSocket::Close() {
  m_live = false;
  m_probe.Stop();
  if (Busy()) return;  // its chip goes on; the socket closes after it
  SetState(SocketState::Closed);
  m_shift.settled();
}

// An ended chip's session goes from the loop (Release), which settles it.
void ProductionSocket::Stop() {
  m_live = false;
  m_probe.Stop();
  if (m_running) return m_session->Interrupt();
  if (m_session && m_session->Ended()) return;
  // A chip waiting for its number: nothing was sent to it, it is as new.
  if (Busy()) m_seenEmpty = true;
  m_session.reset();
  m_watching = false;
  SetState(SocketState::Closed);
  m_shift.settled();
}

std::optional<std::size_t> ProductionSocket::ReplyBytesMissing() {
  return m_running ? m_session->ReplyBytesMissing() : std::nullopt;
}

void ProductionSocket::SetState(SocketState state, const std::string& detail) {
  if (m_state == state && m_stateDetail == detail) return;
  m_state = state;
  m_stateDetail = detail;
  if (m_shift.stateChanged) m_shift.stateChanged(*this, state, detail);
}

std::optional<std::size_t> FewestBytesMissing(const std::vector<std::unique_ptr<ProductionSocket>>& sockets) {
  std::optional<std::size_t> fewest;
  for (const auto& socket : sockets)
    if (const auto missing = socket->ReplyBytesMissing()) fewest = std::min(fewest.value_or(*missing), *missing);
  return fewest;
}

}  // namespace yelk::production
