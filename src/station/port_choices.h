// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ports the station offers in its checklist, each with a caption that
// tells the operator which socket it is: every serial device found (a USB
// adapter by its stable name, with its maker and model), then COM1..COM4
// with the device each stands for, each with its state now ("dostępny",
// "zajęty (proces N)", ...), as the port dialog shows them.
#include <QString>
#include <vector>

namespace yelk {

struct PortChoice {
  QString port;     // what the round opens: a device path or COMn
  QString caption;  // what the checklist shows
};

std::vector<PortChoice> FoundPortChoices();

// A port of the set-up that is not among them: with its state when the
// device is there (a path of its own), else "PORT (nie znaleziono)".
QString OwnPortCaption(const QString& port);

}  // namespace yelk
