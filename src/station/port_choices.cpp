// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/port_choices.h"

#include <QCoreApplication>
#include <QStringList>

#include "common/texts.h"
#include "link/port_naming.h"
#include "link/port_state_text.h"
#include "link/port_survey.h"
#include "link/serial_devices.h"

namespace yelk {

namespace {

// A device this very program holds is the main window's port, which a round
// on it borrows: not "busy" to the operator.
QString StateOf(const QString& device) {
  // Surveyed afresh on each call, so a caption holds the state at the moment it was built.
  const DeviceAccess access = SurveyDevice(device);
  if (access.lockHolder != 0 && access.lockHolder == QCoreApplication::applicationPid())
    return QString::fromUtf8(text::PortStateOwnWindow);
  return DeviceStateText(access);
}

QString Caption(const QString& name, const QString& detail, const QString& device) {
  // With a detail it reads "NAME — DETAIL (STATE)", without one "NAME (STATE)".
  QString caption = name;
  if (!detail.isEmpty()) caption += QStringLiteral(" — ") + detail;
  return caption + QStringLiteral(" (") + StateOf(device) + QLatin1Char(')');
}

}  // namespace

std::vector<PortChoice> FoundPortChoices() {
  std::vector<PortChoice> choices;
  for (const SerialDevice& device : FindSerialDevices()) {
    // The trim removes the space that join leaves when maker or model is empty. With both empty
    // the model is empty too, and Caption drops the dash.
    const QString model = QStringList{device.maker, device.model}.join(QLatin1Char(' ')).trimmed();
    // The round opens device.path, but the state is surveyed on device.systemPath.
    choices.push_back({device.path, Caption(device.path, model, device.systemPath)});
  }
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n) {
    const QString com = QStringLiteral("COM%1").arg(n);
    const PortDevice port = ResolvePort(n);
    // With no known device there is nothing to survey, so the caption says that instead of a
    // state.
    if (port.source == PortSource::Unknown)
      choices.push_back({com, com + QStringLiteral(" — ") + QString::fromUtf8(text::PortDeviceUnknown)});
    else
      choices.push_back({com, Caption(com, port.device, port.device)});
  }
  return choices;
}

QString OwnPortCaption(const QString& port) {
  // Here the port is itself the device path, so it serves as both name and device.
  if (SurveyDevice(port).exists) return Caption(port, {}, port);
  return QString::fromUtf8(text::PortDeviceNotFound).arg(port);
}

}  // namespace yelk
