// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial devices of this machine that a COM port can be bound to: each
// by its stable name where it has one (a USB adapter's /dev/serial/by-id
// link, which keeps its name whatever order the adapters were plugged in),
// else by its device path, with its maker and model when they are known.
#include <QString>
#include <vector>

namespace yelk {

struct SerialDevice {
  QString path;        // the stable name, or the device path
  QString systemPath;  // the device itself: /dev/ttyUSB0
  QString maker;
  QString model;
};

// Where stable names are looked for: $YELKISP_SERIAL_BY_ID when set (a
// system that keeps them elsewhere; tests), else /dev/serial/by-id.
QString StableNameDirectory();

// Every device with a stable name, then every other serial port Qt finds,
// each device once; in name order within each kind.
std::vector<SerialDevice> FindSerialDevices();

// Maker and model from a stable name as udev makes it,
// "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0": maker FTDI, model
// "FT232R USB UART" (the last part is the serial number). A name of another
// form gives neither.
void ReadStableName(const QString& name, QString& maker, QString& model);

}  // namespace yelk
