// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The serial adapter over a real pseudo-terminal.
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/port_naming.h"
#include "link/serial_comm.h"
#include "pty_peer.h"

using yelk::PortOpenError;
using yelk::SerialComm;
using Kind = PortOpenError::Kind;
Q_DECLARE_METATYPE(PortOpenError::Kind)
Q_DECLARE_METATYPE(QSerialPort::SerialPortError)

namespace {

// Runs Open() and turns a thrown PortOpenError into its kind, so that a test can compare the
// reason for a failure in one line. An exception of another type passes through and fails the
// test.
Kind OpenFailureKind(SerialComm& comm) {
  try {
    comm.Open();
  } catch (const PortOpenError& error) {
    return error.kind();
  }
  return Kind::Other;  // not reached in a passing test: callers check Active()
}

// Builds the array with an explicit length, so a zero byte does not cut it short. The frame in
// roundTrip starts with one.
QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace

class TestSerialComm : public QObject {
  Q_OBJECT

 private slots:
  void deviceForPort_data();
  void deviceForPort();
  void portZeroOpensNothing();
  void absentDeviceFailsAsAbsent();
  void classifiesOpenFailures_data();
  void classifiesOpenFailures();
  void roundTrip();
  void writeWhileClosedSendsNothing();
  void secondOpenFailsAsBusy();
  void closesAndReopens();
  void peerVanishingClosesOnce();
};

void TestSerialComm::deviceForPort_data() {
  QTest::addColumn<unsigned>("portNum");
  QTest::addColumn<QByteArray>("environment");  // value of YELKISP_COMn, empty = unset
  QTest::addColumn<QString>("device");
  QTest::newRow("COM1 default") << 1u << QByteArray() << "/dev/ttyS0";
  QTest::newRow("COM4 default") << 4u << QByteArray() << "/dev/ttyS3";
  QTest::newRow("COM2 from environment") << 2u << QByteArray("/tmp/chip") << "/tmp/chip";
  // The rows for ports 0 and 5 also set their variable, YELKISP_COM0 and YELKISP_COM5. The empty
  // answer thus shows that a number outside 1 to 4 is refused even when the environment offers a
  // path.
  QTest::newRow("port 0 names nothing") << 0u << QByteArray("/tmp/x") << "";
  QTest::newRow("port 5 names nothing") << 5u << QByteArray("/tmp/x") << "";
}

void TestSerialComm::deviceForPort() {
  QFETCH(unsigned, portNum);
  QFETCH(QByteArray, environment);
  QFETCH(QString, device);
  const QByteArray variable = "YELKISP_COM" + QByteArray::number(portNum);
  if (environment.isEmpty()) {
    // A value inherited from the shell that started the test would hide the default, so the
    // variable is removed and not just left alone.
    qunsetenv(variable.constData());
  } else {
    qputenv(variable.constData(), environment);
  }
  QCOMPARE(yelk::DeviceForPort(portNum), device);
  qunsetenv(variable.constData());
}

void TestSerialComm::portZeroOpensNothing() {
  SerialComm comm;
  comm.SetPortNum(0);
  QCOMPARE(OpenFailureKind(comm), Kind::NoDevice);
  QVERIFY(!comm.Active());
  QCOMPARE(comm.ReadBufUsed(), std::size_t{0});
}

void TestSerialComm::absentDeviceFailsAsAbsent() {
  QTemporaryDir dir;
  // The path lies in a new, empty temporary directory, so no device can exist there whatever the
  // machine has.
  qputenv("YELKISP_COM3", (dir.path() + "/no-such-tty").toLocal8Bit());
  SerialComm comm;
  comm.SetPortNum(3);
  QCOMPARE(OpenFailureKind(comm), Kind::Absent);
  QVERIFY(!comm.Active());
  QCOMPARE(comm.PortNum(), 3u);  // a failed open keeps the number; the caller resets it
  qunsetenv("YELKISP_COM3");
}

// The error code alone does not decide the kind. PermissionError means Busy when the file can be
// opened and NoPermission when it cannot, and OpenError on a missing path counts as Absent.
void TestSerialComm::classifiesOpenFailures_data() {
  QTest::addColumn<QSerialPort::SerialPortError>("error");
  QTest::addColumn<bool>("exists");
  QTest::addColumn<bool>("accessible");
  QTest::addColumn<Kind>("kind");
  QTest::newRow("not found") << QSerialPort::DeviceNotFoundError << false << true << Kind::Absent;
  QTest::newRow("path gone") << QSerialPort::OpenError << false << true << Kind::Absent;
  QTest::newRow("locked by another") << QSerialPort::PermissionError << true << true << Kind::Busy;
  QTest::newRow("no rights") << QSerialPort::PermissionError << true << false << Kind::NoPermission;
  QTest::newRow("other") << QSerialPort::UnknownError << true << true << Kind::Other;
}

void TestSerialComm::classifiesOpenFailures() {
  QFETCH(QSerialPort::SerialPortError, error);
  QFETCH(bool, exists);
  QFETCH(bool, accessible);
  QFETCH(Kind, kind);
  // Mode bits do not stop root, so the "no rights" row could not set up its condition there.
  if (!accessible && ::geteuid() == 0) QSKIP("root may open any file");
  QTemporaryDir dir;
  const QString path = dir.path() + "/tty";
  if (exists) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the owner's read bit stays. A device that can be read but not written must count as
    // NoPermission.
    if (!accessible) QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
  }
  QCOMPARE(yelk::ClassifyOpenFailure(error, path), kind);
  // With no path at all the answer is NoDevice, whichever error each row passes in.
  QCOMPARE(yelk::ClassifyOpenFailure(error, QString()), Kind::NoDevice);
}

void TestSerialComm::roundTrip() {
  PtyPeer peer;
  QVERIFY(peer.isOpen());
  SerialComm comm;
  comm.SetDevicePath(peer.slavePath());
  QCOMPARE(comm.DeviceName(), peer.slavePath());
  comm.Open();
  QVERIFY(comm.Active());
  QSignalSpy rx(&comm, &SerialComm::OnRxChar);

  // The literal is split because a hex escape takes every hex digit that follows: unsplit, A to F
  // would become part of the \x01 escape.
  QVERIFY(peer.write("\x01" "ABCDEFGH"));
  QTRY_COMPARE(comm.ReadBufUsed(), std::size_t{9});
  QVERIFY(rx.count() >= 1);
  // The nine bytes may arrive in one piece or several, so the number of signals is left open. The
  // last signal must carry the total waiting, not the size of its own piece: 4 bytes and then 5
  // must still end with 9.
  QCOMPARE(rx.last().at(0).toInt(), 9);
  std::uint8_t taken[16] = {};
  QCOMPARE(comm.ReadBuf(taken, 1), std::size_t{1});
  QCOMPARE(taken[0], std::uint8_t{1});
  QCOMPARE(comm.ReadBuf(taken, 3), std::size_t{3});
  QCOMPARE(Bytes(taken, 3), QByteArray("ABC"));
  QCOMPARE(comm.ReadBufUsed(), std::size_t{5});
  // After reads of 1 and 3 bytes, 5 of the 9 are left, and ReadText takes them all at once.
  comm.ReadText();
  QCOMPARE(comm.ReadBufUsed(), std::size_t{0});
  QCOMPARE(comm.ReadBuf(taken, sizeof taken), std::size_t{0});  // never waits

  std::uint8_t frame[136];
  // The cast keeps the value modulo 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, no two of the
  // 136 bytes are equal and a lost or swapped byte shows. The values include line feed (i = 38)
  // and carriage return (i = 75), which a terminal not in raw mode could translate.
  for (std::size_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  QVERIFY(comm.WriteBuf(frame, sizeof frame));
  QTRY_COMPARE(peer.received(), Bytes(frame, sizeof frame));
}

void TestSerialComm::writeWhileClosedSendsNothing() {
  PtyPeer peer;
  SerialComm comm;
  comm.SetDevicePath(peer.slavePath());
  comm.Open();
  comm.Close();
  QVERIFY(!comm.Active());
  const std::uint8_t bytes[3] = {1, 2, 3};
  // Writing to a closed port reports success although nothing is sent. Callers cannot learn from
  // the result that the port is closed.
  QVERIFY(comm.WriteBuf(bytes, sizeof bytes));
  QVERIFY(peer.write("xyz"));
  // The next two checks expect nothing to arrive. A retrying compare would pass at once on the
  // empty buffers, so the wait gives stray bytes time to show up.
  QTest::qWait(50);
  QCOMPARE(comm.ReadBufUsed(), std::size_t{0});
  QCOMPARE(peer.received(), QByteArray());
}

void TestSerialComm::secondOpenFailsAsBusy() {
  PtyPeer peer;
  SerialComm first;
  SerialComm second;
  first.SetDevicePath(peer.slavePath());
  second.SetDevicePath(peer.slavePath());
  first.Open();
  QCOMPARE(OpenFailureKind(second), Kind::Busy);
  QVERIFY(!second.Active());
  QVERIFY(first.Active());
  first.Close();
  second.Open();  // the lock goes with the first holder
  QVERIFY(second.Active());
}

void TestSerialComm::closesAndReopens() {
  PtyPeer peer;
  SerialComm comm;
  comm.SetDevicePath(peer.slavePath());
  comm.Open();
  comm.Close();
  comm.Open();
  QVERIFY(comm.Active());
  QVERIFY(peer.write("hi"));
  QTRY_COMPARE(comm.ReadBufUsed(), std::size_t{2});
  comm.Open();  // an open port is closed and opened again
  QVERIFY(comm.Active());
}

// A vanished far end must close the port at the first error, with no storm
// of errors and no loop that keeps the event loop busy.
void TestSerialComm::peerVanishingClosesOnce() {
  PtyPeer peer;
  SerialComm comm;
  comm.SetDevicePath(peer.slavePath());
  comm.Open();
  // The QSerialPort inside the adapter is reached by its object name, so renaming that object
  // breaks this test.
  auto* device = comm.findChild<QSerialPort*>(QStringLiteral("CommPortDevice"));
  QVERIFY(device);
  // All three spies must be attached before the master side closes, or the first signals would go
  // uncounted.
  QSignalSpy errors(device, &QSerialPort::errorOccurred);
  QSignalSpy lost(&comm, &SerialComm::DeviceLost);
  QSignalSpy rx(&comm, &SerialComm::OnRxChar);

  peer.closeMaster();
  QTRY_VERIFY(!comm.Active());
  // The port is already inactive here. The extra time lets repeated errors or a second DeviceLost
  // appear before they are counted.
  QTest::qWait(200);
  QCOMPARE(lost.count(), 1);
  QVERIFY2(errors.count() <= 3, qPrintable(QString::number(errors.count()) + " errors"));
  QVERIFY(rx.count() <= 1);
  QCOMPARE(comm.ReadBufUsed(), std::size_t{0});
}

QTEST_GUILESS_MAIN(TestSerialComm)
#include "tst_serial_comm.moc"
