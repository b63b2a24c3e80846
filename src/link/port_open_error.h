// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error Open throws when the device cannot be opened. Callers that only
// need "the port is not available" catch std::runtime_error; the kind lets
// the command-line tool say why.
#include <stdexcept>
#include <string>

#include <QSerialPort>
#include <QString>

namespace yelk {

class PortOpenError : public std::runtime_error {
 public:
  enum class Kind {
    NoDevice,      // port number 0 (or outside 1..4) with no device path
    Absent,        // nothing at that path
    Busy,          // another program holds the device
    NoPermission,  // we may not read and write it
    BindingUnknown,  // a COM port whose binding cannot be read from the user configuration
    Other,
  };

  PortOpenError(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
  Kind kind() const { return m_kind; }

 private:
  Kind m_kind;
};

// Sorts a QSerialPort open failure. QSerialPort reports a device held by
// another program (its lock file, or an exclusive tty) as PermissionError,
// so the file's access rights decide between Busy and NoPermission.
PortOpenError::Kind ClassifyOpenFailure(QSerialPort::SerialPortError error, const QString& path);

// "device in use: /dev/ttyS0" and the like, for logs and the command line;
// BindingUnknown takes the port's name ("COM1") for `path`.
std::string DescribeOpenFailure(PortOpenError::Kind kind, const QString& path);

}  // namespace yelk
