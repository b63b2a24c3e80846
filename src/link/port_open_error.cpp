// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_open_error.h"

#include <unistd.h>

#include <QFileInfo>

#include "common/texts.h"

namespace yelk {

namespace {

// Sorts a failed open into a kind, then words that kind for a log or terminal. The two steps are
// separate, so a kind found without any QSerialPort error, such as BindingUnknown, can be worded
// too.
bool MayReadAndWrite(const QString& path) {
  return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
}

}  // namespace

PortOpenError::Kind ClassifyOpenFailure(QSerialPort::SerialPortError error, const QString& path) {
  using Kind = PortOpenError::Kind;
  if (path.isEmpty()) return Kind::NoDevice;
  // A dangling symlink (a simulator that went away) counts as absent too.
  if (error == QSerialPort::DeviceNotFoundError || !QFileInfo::exists(path)) return Kind::Absent;
  // Reached only when the path exists. If we may read and write the file, the refusal must come
  // from another holder, hence Busy.
  if (error == QSerialPort::PermissionError) {
    return MayReadAndWrite(path) ? Kind::Busy : Kind::NoPermission;
  }
  return Kind::Other;
}

std::string DescribeOpenFailure(PortOpenError::Kind kind, const QString& path) {
  const std::string device = path.toStdString();
  switch (kind) {
    case PortOpenError::Kind::NoDevice: return text::PortNoneChosen;
    case PortOpenError::Kind::Absent: return text::PortAbsent + device;
    case PortOpenError::Kind::Busy: return text::PortBusy + device;
    case PortOpenError::Kind::NoPermission: return text::PortNoPermission + device;
    case PortOpenError::Kind::BindingUnknown: return QString::fromUtf8(text::PortBindingUnknown).arg(path).toStdString();
    // Leaves the switch for the general wording below, which also serves any value outside the
    // enumeration.
    case PortOpenError::Kind::Other: break;
  }
  return text::PortCannotOpen + device;
}

}  // namespace yelk
