// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_binding.h"

#include "link/user_config.h"

namespace yelk {

namespace {

// Stores and looks up port bindings under one key per port, so 3 gives "ports/COM3"; settings come
// from OpenUserConfig on each call, and no binding is cached here.
QString Key(unsigned portNum) { return QStringLiteral("ports/COM%1").arg(portNum); }

}  // namespace

QString BoundDevice(unsigned portNum) { return OpenUserConfig()->value(Key(portNum)).toString(); }

void BindPort(unsigned portNum, const QString& device) {
  const auto config = OpenUserConfig();
  if (device.isEmpty())
    config->remove(Key(portNum));
  else
    config->setValue(Key(portNum), device);
}

}  // namespace yelk
