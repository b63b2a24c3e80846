// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/port_choices.h"

#include <QStringList>

#include "common/texts.h"
#include "link/port_naming.h"
#include "link/port_state_text.h"
#include "link/port_survey.h"
#include "link/serial_devices.h"

namespace yelk {

namespace {

QString Caption(const QString& name, const QString& detail, const QString& device) {
  QString caption = name;
  if (!detail.isEmpty()) caption += QStringLiteral(" — ") + detail;
  return caption + QStringLiteral(" (") + DeviceStateText(SurveyDevice(device)) + QLatin1Char(')');
}

}  // namespace

std::vector<PortChoice> FoundPortChoices() {
  std::vector<PortChoice> choices;
  for (const SerialDevice& device : FindSerialDevices()) {
    const QString model = QStringList{device.maker, device.model}.join(QLatin1Char(' ')).trimmed();
    choices.push_back({device.path, Caption(device.path, model, device.systemPath)});
  }
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n) {
    const QString com = QStringLiteral("COM%1").arg(n);
    choices.push_back({com, Caption(com, DeviceForPort(n), DeviceForPort(n))});
  }
  return choices;
}

QString OwnPortCaption(const QString& port) {
  if (SurveyDevice(port).exists) return Caption(port, {}, port);
  return QString::fromUtf8(text::PortDeviceNotFound).arg(port);
}

}  // namespace yelk
