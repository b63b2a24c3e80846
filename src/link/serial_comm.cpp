// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_comm.h"

#include "link/port_naming.h"

namespace yelk {

inline constexpr qint32 LineBaudRate = 9600;

SerialComm::SerialComm(QObject* parent) : QObject(parent) {
  m_port.setObjectName(QStringLiteral("CommPortDevice"));
  connect(&m_port, &QSerialPort::readyRead, this,
          [this] { emit OnRxChar(static_cast<int>(m_port.bytesAvailable())); });
  connect(&m_port, &QSerialPort::errorOccurred, this, &SerialComm::HandleError);
}

SerialComm::~SerialComm() = default;

QString SerialComm::DeviceName() const {
  return m_devicePath.isEmpty() ? DeviceForPort(m_portNum) : m_devicePath;
}

void SerialComm::SetPortNum(unsigned portNum) {
  m_portNum = portNum;
  m_devicePath.clear();
}

// A COM port whose binding cannot be read opens nothing: the default device
// might be another chip's.
void SerialComm::Open() {
  Close();
  const PortDevice port = m_devicePath.isEmpty() ? ResolvePort(m_portNum) : PortDevice{PortSource::Default, m_devicePath};
  const QString& device = port.device;
  if (port.source == PortSource::Unknown) {
    const auto kind = PortOpenError::Kind::BindingUnknown;
    throw PortOpenError(kind, DescribeOpenFailure(kind, QStringLiteral("COM%1").arg(m_portNum)));
  }
  if (device.isEmpty()) {
    throw PortOpenError(PortOpenError::Kind::NoDevice,
                        DescribeOpenFailure(PortOpenError::Kind::NoDevice, device));
  }
  m_port.setPortName(device);
  if (!m_port.open(QIODevice::ReadWrite)) {
    const auto kind = ClassifyOpenFailure(m_port.error(), device);
    m_port.clearError();
    throw PortOpenError(kind, DescribeOpenFailure(kind, device));
  }
  ConfigureLine();
}

// Set after open: QSerialPort applies settings to an open device. A pty has no
// modem lines, so failing to drive DTR and RTS there is expected and ignored.
void SerialComm::ConfigureLine() {
  m_port.setBaudRate(LineBaudRate);
  m_port.setDataBits(QSerialPort::Data8);
  m_port.setParity(QSerialPort::NoParity);
  m_port.setStopBits(QSerialPort::OneStop);
  m_port.setFlowControl(QSerialPort::NoFlowControl);
  m_port.setDataTerminalReady(false);
  m_port.setRequestToSend(false);
  m_port.clearError();
}

void SerialComm::Close() {
  if (m_port.isOpen()) m_port.close();
}

bool SerialComm::Active() const { return m_port.isOpen(); }

std::size_t SerialComm::ReadBufUsed() {
  return m_port.isOpen() ? static_cast<std::size_t>(m_port.bytesAvailable()) : 0;
}

std::size_t SerialComm::ReadBuf(std::uint8_t* buffer, std::size_t count) {
  if (!m_port.isOpen() || count == 0) return 0;
  const qint64 taken = m_port.read(reinterpret_cast<char*>(buffer), static_cast<qint64>(count));
  return taken > 0 ? static_cast<std::size_t>(taken) : 0;
}

void SerialComm::ReadText() {
  if (m_port.isOpen()) m_port.readAll();
}

bool SerialComm::WriteBuf(const std::uint8_t* buffer, std::size_t count) {
  if (!m_port.isOpen()) return true;
  const qint64 queued = m_port.write(reinterpret_cast<const char*>(buffer), static_cast<qint64>(count));
  // QSerialPort would hand the bytes to the device only on the next pass of
  // the event loop; the chip waits for every byte of a frame, so start now.
  if (queued > 0) m_port.flush();
  return queued == static_cast<qint64>(count);
}

bool SerialComm::Flush(int timeoutMs) {
  while (m_port.isOpen() && m_port.bytesToWrite() > 0) {
    if (!m_port.waitForBytesWritten(timeoutMs)) return false;
  }
  return m_port.bytesToWrite() == 0;
}

// A vanished device keeps raising ReadError (or ResourceError) for as long as
// the port stays open, tens of thousands of times a second: close at the first.
void SerialComm::HandleError(QSerialPort::SerialPortError error) {
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
  if (!m_port.isOpen()) return;
  m_port.close();
  emit DeviceLost();
}

}  // namespace yelk
