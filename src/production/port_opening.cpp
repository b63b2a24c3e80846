// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/port_opening.h"

#include "common/texts.h"
#include "link/port_state_text.h"
#include "production/port_identity.h"

namespace yelk::production {

namespace {

// These words go into the recorded text and stay the same in every language. Other leaves the
// switch and ends as "failed".
const char* KindWord(PortOpenError::Kind kind) {
  switch (kind) {
    case PortOpenError::Kind::NoDevice: return "no port";
    case PortOpenError::Kind::Absent: return "absent";
    case PortOpenError::Kind::Busy: return "busy";
    case PortOpenError::Kind::NoPermission: return "no permission";
    case PortOpenError::Kind::BindingUnknown: return "binding unknown";
    case PortOpenError::Kind::Other: break;
  }
  return "failed";
}

}  // namespace

// A PortOpenError becomes the returned message, and any other exception passes through to the
// caller. The port keeps the name it was pointed at even when opening fails.
text::Message OpenProductionPort(SerialComm& port, const std::string& name, PortRetry retry) {
  if (const auto number = ComPortNumber(name))
    port.SetPortNum(*number);
  else
    port.SetDevicePath(QString::fromStdString(name));
  // Stays empty when Open returns normally, which is how a caller tells success.
  text::Message error;
  try {
    port.Open();
  } catch (const PortOpenError& failure) {
    const std::string unavailable = text::PortUnavailable;
    // Holds the kind and the exception's own words, for example "(busy: ...)" after the general
    // text.
    error.recorded = unavailable + " (" + KindWord(failure.kind()) + ": " + failure.what() + ")";
    // Only Polish has a separate text for the reader, and only there does `retry` matter; in any
    // other language the shown text equals the recorded one.
    error.shown = text::CurrentLanguage() == text::Language::Polish
                      ? unavailable + " " + OpenFailureReason(failure.kind(), port.DeviceName(),
                                                              retry).toStdString()
                      : error.recorded;
  }
  return error;
}

}  // namespace yelk::production
