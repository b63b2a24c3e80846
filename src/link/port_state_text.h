// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's words for a serial device: why it did not open, with what to
// do about it, and its state as the port dialog shows it.
#include <QString>
#include <exception>

#include "link/port_open_error.h"
#include "link/port_survey.h"

namespace yelk {

// How the person at the window tries again: by choosing the port anew in
// the port dialog (the main window), or by pressing Start (the station,
// which may have no main window at all); a socket that runs on its own
// tries again by itself.
enum class PortRetry { PortDialog, Start, Itself };

// The reason and remedy for an open of `device` that failed with `kind`.
QString OpenFailureReason(PortOpenError::Kind kind, const QString& device, PortRetry retry = PortRetry::PortDialog);
// The same for whatever Open threw.
QString OpenFailureReason(const std::exception& error, const QString& device);

// "dostępny", "brak urządzenia", "zajęty (proces N)", "brak uprawnień".
QString DeviceStateText(const DeviceAccess& access);

}  // namespace yelk
