// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One socket of a shift, with a life of its own: waiting for a chip (its
// probe asks with a frame that writes nothing), running the chip's steps in
// a session of its own, then done until the chip is taken out. A chip starts
// only in a socket seen empty since its last chip: a chip left in after its
// run is never started again, however long it stays. The shift gives the
// chip its number and records it; the socket holds no number while empty.
// In a round the socket is never live: it takes its chip when the round
// starts (TakeChip), runs it the same way, and settles after its end.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/memory_image.h"
#include "image/serial_stamp.h"
#include "production/chip_probe.h"
#include "production/chip_steps.h"
#include "production/production_view.h"
#include "production/socket_state.h"

namespace yelk::production {

class ChipSession;

class ProductionSocket {
 public:
  // Two asks in a row without an answer: the socket is empty. One could be
  // a reply lost on the line, and a chip left in must never start again.
  static constexpr int SilentAsksForEmpty = 2;

  // What the socket asks of its shift.
  struct Shift {
    // Whether a chip that answers may start now.
    std::function<bool()> takesChips;
    // A chip answered and its port is open: the shift gets its number
    // (Numbered) or lets it go without one (Numbered with nothing).
    std::function<void(ProductionSocket&)> chipArrived;
    // The chip's first command is about to go.
    std::function<void()> chipStarting;
    // The chip's run is over: the shift records it.
    std::function<void(ProductionSocket&)> chipEnded;
    // The socket has nothing left to do (after Close or Stop, or after its
    // chip when it is not live).
    std::function<void()> settled;
    // What the operator is shown of the socket; `detail` as SocketView's.
    std::function<void(ProductionSocket&, SocketState, const std::string& detail)> stateChanged;
  };

  ProductionSocket(std::size_t index, std::string port, ProductionView& view, Shift shift, bool trace);
  ~ProductionSocket();
  ProductionSocket(const ProductionSocket&) = delete;
  ProductionSocket& operator=(const ProductionSocket&) = delete;

  // The socket goes live: a chip in it now starts (it is taken as seen
  // empty before the shift), unless `chipLeftIn`: the last shift's chip
  // was not seen taken out.
  void GoLive(const MemoryImage& image, std::vector<ChipStep> steps, bool chipLeftIn = false);
  // The image and steps of the chips to come, for a socket never live.
  void Load(const MemoryImage& image, std::vector<ChipStep> steps);
  // A chip is in: its session is made and its port opened, and the shift
  // is told (chipArrived). The socket must not be Busy.
  void TakeChip();
  // The number came (nothing: the chip has none): the chip starts.
  void Numbered(std::optional<std::uint64_t> serial, const std::optional<SerialField>& field);
  // The number waits for the database.
  void WaitsForDatabase(const std::string& reason);
  // No more chips: the probe stops; a running chip goes on to its end.
  void Close();
  // Stops a running chip through the engine's abort; a chip that waits for
  // its number does not start; a chip that has ended settles as it would.
  void Stop();

  std::size_t Index() const { return m_index; }
  const std::string& Port() const { return m_port; }
  // While a chip waits for its number or runs.
  bool Busy() const { return m_session || m_watching; }
  bool Running() const { return m_running; }
  const ChipSession& Session() const { return *m_session; }
  std::optional<std::uint64_t> Serial() const { return m_serial; }
  // A chip went in and has not been seen taken out since.
  bool ChipLeftIn() const { return !m_seenEmpty; }
  std::optional<std::size_t> ReplyBytesMissing();

 private:
  void Heard(ProbeAnswer answer);
  void ChipCame();
  void MakeSession();
  void Watched(ProbeAnswer answer);
  void Launch();
  void Ended();
  void Release();
  void SetState(SocketState state, const std::string& detail = {});

  std::size_t m_index;
  std::string m_port;
  ProductionView& m_view;
  Shift m_shift;
  bool m_trace;
  ChipProbe m_probe;
  std::unique_ptr<MemoryImage> m_image;
  std::vector<ChipStep> m_steps;
  std::unique_ptr<ChipSession> m_session;
  std::optional<std::uint64_t> m_serial;
  std::optional<SocketState> m_state;
  std::string m_stateDetail;
  std::string m_lastResult;  // of the chip that ended last, while it stays in
  bool m_seenEmpty = true;
  int m_silentAsks = 0;
  bool m_live = false;
  bool m_running = false;
  bool m_watching = false;  // a chip waits for its number, its port with the probe
  QObject m_events;  // a session goes from the loop, never inside its own call
};

// The fewest bytes still missing of a reply any running chip waits for:
// how long the sockets' thread may sleep before it wakes for one.
std::optional<std::size_t> FewestBytesMissing(const std::vector<std::unique_ptr<ProductionSocket>>& sockets);

}  // namespace yelk::production
