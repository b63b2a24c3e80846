// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_state_text.h"

#include "common/texts.h"

namespace yelk {

namespace {

// Builds the window's sentences about a device from UTF-8 text constants, putting the device in
// place of the %1 marker. Failed opens are worded from their PortOpenError kind, and a surveyed
// device from its DeviceAccess fields.
QString Text(const char* text, const QString& device) { return QString::fromUtf8(text).arg(device); }

}  // namespace

QString OpenFailureReason(PortOpenError::Kind kind, const QString& device, PortRetry retry) {
  // Chooses among three wordings of one reason by how the user can retry; PortDialog is what
  // remains when neither other case matches.
  const auto pick = [retry](const char* dialog, const char* start, const char* itself) {
    return retry == PortRetry::Start ? start : retry == PortRetry::Itself ? itself : dialog;
  };
  switch (kind) {
    case PortOpenError::Kind::NoDevice: return QString::fromUtf8(text::PortWhyNoneChosen);
    case PortOpenError::Kind::Absent:
      return Text(pick(text::PortWhyAbsent, text::PortWhyAbsentStart, text::PortWhyAbsentItself), device);
    case PortOpenError::Kind::Busy:
      return Text(pick(text::PortWhyBusy, text::PortWhyBusyStart, text::PortWhyBusyItself), device);
    case PortOpenError::Kind::NoPermission:
      // InDialoutGroup is also true when the group does not exist or cannot be looked up, so the
      // advice about joining it appears only when membership is known to be missing.
      return Text(InDialoutGroup() ? text::PortWhyNoPermission : text::PortWhyNotInDialout, device);
    case PortOpenError::Kind::BindingUnknown: return QString::fromUtf8(text::PortWhyBindingUnknown);
    case PortOpenError::Kind::Other: break;
  }
  return Text(text::PortWhyOther, device);
}

QString OpenFailureReason(const std::exception& error, const QString& device) {
  // An exception of another type carries no kind and gets the general reason.
  if (const auto* openError = dynamic_cast<const PortOpenError*>(&error))
    return OpenFailureReason(openError->kind(), device);
  return Text(text::PortWhyOther, device);
}

// The order matters: SurveyDevice leaves the other fields at their defaults for an absent device,
// which would otherwise read as lacking permission.
QString DeviceStateText(const DeviceAccess& access) {
  if (!access.exists) return QString::fromUtf8(text::PortStateAbsent);
  if (!access.readWrite) return QString::fromUtf8(text::PortStateNoPermission);
  if (access.lockHolder) return QString::fromUtf8(text::PortStateBusy).arg(access.lockHolder);
  return QString::fromUtf8(text::PortStateReady);
}

}  // namespace yelk
