// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_binding.h"

#include "link/user_config.h"

namespace yelk {

namespace {

QString Key(unsigned portNum) { return QStringLiteral("ports/COM%1").arg(portNum); }

}  // namespace

std::optional<QString> ReadBinding(unsigned portNum) {
  const auto config = ReadUserConfig();
  if (!config->Known()) return std::nullopt;
  return config->Settings().value(Key(portNum)).toString();
}

QString BoundDevice(unsigned portNum) { return ReadBinding(portNum).value_or(QString()); }

bool BindPort(unsigned portNum, const QString& device) {
  return ChangeUserConfig([&](QSettings& config) {
    if (device.isEmpty())
      config.remove(Key(portNum));
    else
      config.setValue(Key(portNum), device);
  });
}

}  // namespace yelk
