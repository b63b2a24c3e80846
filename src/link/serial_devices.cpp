// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_devices.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSet>

namespace yelk {

// Lists the machine's serial devices, preferring names that survive replugging. FindSerialDevices
// first walks the links in the stable name directory, then adds the ports Qt reports that no link
// led to; a set of canonical paths shared by both passes keeps a device from appearing twice.
// ReadStableName supplies maker and model from the link's name, and Qt's own details replace them
// where present.
QString StableNameDirectory() {
  const QString configured = qEnvironmentVariable("YELKISP_SERIAL_BY_ID");
  return configured.isEmpty() ? QStringLiteral("/dev/serial/by-id") : configured;
}

void ReadStableName(const QString& name, QString& maker, QString& model) {
  // The lazy group stops before the optional -if and -port suffixes; a greedy one would swallow
  // them into the model or serial number.
  static const QRegularExpression form(QStringLiteral("^[a-z]+-(.+?)(-if\\d+)?(-port\\d+)?$"));
  const QRegularExpressionMatch match = form.match(name);
  if (!match.hasMatch()) return;
  QStringList parts = match.captured(1).split(QLatin1Char('_'), Qt::SkipEmptyParts);
  // With only two parts there is no serial number to drop: they are taken as maker and model. On
  // any early return the caller's strings stay as they were.
  if (parts.size() >= 3) parts.removeLast();  // the serial number
  if (parts.size() < 2) return;
  maker = parts.takeFirst();
  model = parts.join(QLatin1Char(' '));
}

std::vector<SerialDevice> FindSerialDevices() {
  std::vector<SerialDevice> devices;
  QSet<QString> seen;  // canonical device paths
  const auto ports = QSerialPortInfo::availablePorts();
  // The pointer returned leads into ports, so it is good only while that list lives.
  const auto infoOf = [&ports](const QString& systemPath) -> const QSerialPortInfo* {
    for (const QSerialPortInfo& info : ports)
      if (QFileInfo(info.systemLocation()).canonicalFilePath() == systemPath) return &info;
    return nullptr;
  };
  const QDir byId(StableNameDirectory());
  for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString target = link.canonicalFilePath();
    // When several links lead to one device, the first in name order is kept.
    if (target.isEmpty() || seen.contains(target)) continue;  // a dangling link: the adapter is gone
    seen.insert(target);
    SerialDevice device{link.absoluteFilePath(), target, {}, {}};
    ReadStableName(link.fileName(), device.maker, device.model);
    if (const QSerialPortInfo* info = infoOf(target)) {
      if (!info->manufacturer().isEmpty()) device.maker = info->manufacturer();
      if (!info->description().isEmpty()) device.model = info->description();
    }
    devices.push_back(device);
  }
  for (const QSerialPortInfo& info : ports) {
    const QString target = QFileInfo(info.systemLocation()).canonicalFilePath();
    if (target.isEmpty() || seen.contains(target)) continue;
    seen.insert(target);
    devices.push_back({info.systemLocation(), target, info.manufacturer(), info.description()});
  }
  return devices;
}

}  // namespace yelk
