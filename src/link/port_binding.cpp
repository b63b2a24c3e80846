// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_binding.h"

#include "link/user_config.h"
#include "link/user_config_voice.h"

namespace yelk {

namespace {

// Stores and looks up port bindings under one key per port, so 3 gives "ports/COM3"; settings come
// from OpenUserConfig on each call, and no binding is cached here.
QString Key(unsigned portNum) { return QStringLiteral("ports/COM%1").arg(portNum); }

}  // namespace

// A binding that is no single name (a list, a value of another type) is no
// device: said, and the port opens nothing rather than its default.
std::optional<QString> ReadBinding(unsigned portNum) {
  const auto config = ReadUserConfig();
  if (!config->Known()) return std::nullopt;
  const QVariant value = config->Settings().value(Key(portNum));
  if (!value.isValid()) return QString();
  if (value.metaType().id() == QMetaType::QString) return value.toString();
  UserConfigProblem problem;
  problem.kind = UserConfigProblem::Kind::BadBinding;
  problem.path = UserConfigPath();
  problem.key = Key(portNum);
  problem.value = value.metaType().id() == QMetaType::QStringList ? value.toStringList().join(", ") : value.toString();
  SayUserConfigProblem(problem);
  return std::nullopt;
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
