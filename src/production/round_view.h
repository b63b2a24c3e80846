// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a round reports, and to whom: each face of the production core (the
// command line's console, the window's station) implements this view. The
// round calls it from the thread that runs the round; its chips report
// through the common part (ProductionView).
#include <cstddef>
#include <string>
#include <vector>

#include "production/production_view.h"

namespace yelk::production {

// The round's end: one row per port, in port order, and the lines the
// operator must read (results that could not be recorded where asked).
struct RoundReport {
  int round = 0;
  std::vector<ChipSummary> chips;
  std::vector<std::string> problems;
};

class RoundView : public ProductionView {
 public:
  // Before the round's ports are opened.
  virtual void RoundStarted(int round) = 0;
  // The port opened (`error` empty) or did not (the chip then ends at once,
  // without a number).
  virtual void PortOpened(std::size_t port, const std::string& error) = 0;
  // Every chip has ended and every result is recorded.
  virtual void RoundEnded(const RoundReport& report) = 0;
};

}  // namespace yelk::production
