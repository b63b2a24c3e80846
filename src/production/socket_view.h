// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a shift of sockets that run on their own reports, and to whom: each
// face of the production core (the command line's console, the window's
// station) implements this view. The shift calls it from the thread that
// runs the shift; its chips report through the common part (ProductionView).
#include <cstddef>
#include <string>
#include <vector>

#include "production/production_view.h"
#include "production/round_view.h"
#include "production/socket_state.h"

namespace yelk::production {

// The shift's end: the chips that ended, in the order they ended, and the
// lines the operator must read.
struct ShiftReport {
  std::vector<ChipSummary> chips;
  std::vector<std::string> problems;
};

class SocketView : public ProductionView {
 public:
  // The socket's state changed; `detail` says more (why the port cannot be
  // opened, what the database answered; the last chip's result for TakeOut).
  virtual void SocketChanged(std::size_t port, SocketState state, const std::string& detail) = 0;
  // Every running chip has ended and every result is recorded.
  virtual void ShiftEnded(const ShiftReport& report) = 0;
};

}  // namespace yelk::production
