// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli ports: the serial devices of this machine and the devices
// COM1..COM4 stand for, with whether each can be opened.
#include <unistd.h>

#include <QSerialPortInfo>
#include <iostream>

#include "cli/arguments.h"
#include "cli/cli_errors.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "common/texts.h"
#include "link/port_survey.h"
#include "link/port_naming.h"

namespace yelk::cli {

namespace {

// Pads with zeros to four lower-case hex digits, so 0x403 becomes "0403", the form in which USB
// ids are usually written.
std::string Hex4Text(quint16 value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toStdString(); }

void PrintDevice(const QSerialPortInfo& info) {
  // The full path, such as /dev/ttyUSB0, not the bare port name: the survey and the stable names
  // below both start from it.
  const QString path = info.systemLocation();
  std::cout << path.toStdString() << "  " << AccessText(SurveyDevice(path)).toStdString() << '\n';
  if (!info.description().isEmpty()) std::cout << "    " << info.description().toStdString() << '\n';
  if (!info.manufacturer().isEmpty()) std::cout << "    manufacturer: " << info.manufacturer().toStdString() << '\n';
  // A port that is not on USB may have no ids, and a missing id reads as 0, so the pair is printed
  // only when both exist.
  if (info.hasVendorIdentifier() && info.hasProductIdentifier())
    std::cout << "    USB " << Hex4Text(info.vendorIdentifier()) << ':' << Hex4Text(info.productIdentifier()) << '\n';
  if (!info.serialNumber().isEmpty()) std::cout << "    serial number: " << info.serialNumber().toStdString() << '\n';
  for (const QString& name : StableNames(path)) std::cout << "    " << name.toStdString() << '\n';
}

// Where the device comes from: the environment, the user's binding (made in
// the window's port dialog) or the default.
std::string SourceText(PortSource source, unsigned n) {
  switch (source) {
    case PortSource::Environment: return PortVariable(n).toStdString();
    case PortSource::Binding: return "bound";
    case PortSource::Unknown:
    case PortSource::Default: break;
  }
  return "default";
}

// A COM whose binding cannot be read stands for no device at all.
void PrintComPort(unsigned n) {
  const PortDevice port = ResolvePort(n);
  if (port.source == PortSource::Unknown) {
    std::cout << "COM" << n << "  (" << text::CliPortUnknown << ")\n";
    return;
  }
  std::cout << "COM" << n << "  " << port.device.toStdString() << "  (" << SourceText(port.source, n) << ")  "
            << AccessText(SurveyDevice(port.device)).toStdString() << '\n';
}

}  // namespace

int RunPorts(CommandArgs args) {
  const Arguments arguments = ParseArguments(args, OptionsOf("ports"));
  RequirePositional(arguments, 0, 0);
  const auto ports = QSerialPortInfo::availablePorts();
  std::cout << "Serial devices:\n";
  if (ports.isEmpty()) std::cout << "  (none found)\n";
  for (const QSerialPortInfo& info : ports) PrintDevice(info);
  std::cout << "\nCOM ports:\n";
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n) PrintComPort(n);
  // Root can open the devices without the group, so the hint is left out for an effective user id
  // of 0.
  if (::geteuid() != 0 && !InDialoutGroup()) std::cout << "\nYou are not in the dialout group: sudo adduser $USER dialout, then log in again.\n";
  std::cout << std::flush;
  // Finding no device, or none that can be opened, still ends in success: the command reports and
  // does not judge.
  return ExitOk;
}

}  // namespace yelk::cli
