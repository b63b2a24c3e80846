// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port component: QSerialPort behind the engine's port seam, with
// the operations the main window and the port dialog use (Open, Close,
// Active, PortNum, SetPortNum). Line: 9600 8N1, no flow control, DTR and RTS
// inactive.
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "link/engine_seams.h"
#include "link/port_open_error.h"

namespace yelk {

class SerialComm : public QObject, public LinkPort {
  Q_OBJECT

 public:
  explicit SerialComm(QObject* parent = nullptr);
  ~SerialComm() override;

  // Opens DeviceName(); throws PortOpenError when that fails. Opening an open
  // port closes it first.
  void Open();
  void Close();
  bool Active() const;

  unsigned PortNum() const { return m_portNum; }
  // Also forgets an explicit device path.
  void SetPortNum(unsigned portNum);
  // An explicit device (the command line's "--port /dev/ttyUSB0"); replaces
  // the port number's device until SetPortNum is called.
  void SetDevicePath(const QString& path) { m_devicePath = path; }
  // The device Open will open; empty when there is none.
  QString DeviceName() const;

  std::size_t ReadBufUsed() override;
  std::size_t ReadBuf(std::uint8_t* buffer, std::size_t count) override;
  void ReadText() override;
  bool WriteBuf(const std::uint8_t* buffer, std::size_t count) override;

  // Waits until every queued byte has been handed to the device, for a
  // program that ends right after its last write. False on a time-out or a
  // closed port with bytes still queued.
  bool Flush(int timeoutMs);

 signals:
  // Bytes have arrived; `count` is the number waiting.
  void OnRxChar(int count);
  // The device went away (far end of a pty closed, USB adapter unplugged);
  // the port is already closed when this is emitted.
  void DeviceLost();

 private:
  void ConfigureLine();
  void HandleError(QSerialPort::SerialPortError error);

  QSerialPort m_port{this};  // a child, so tests can watch its signals
  unsigned m_portNum = 0;
  QString m_devicePath;
};

}  // namespace yelk
