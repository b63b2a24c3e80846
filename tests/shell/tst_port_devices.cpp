// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The port dialog's devices: a COM bound to a device found on the machine
// (a pseudo-terminal behind a stable name in a by-id directory of the
// test's own), kept in the user's configuration across a restart, with
// YELKISP_COMn still first; and why a port does not open, told where the user
// looks.
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "link/port_binding.h"
#include "link/port_naming.h"
#include "link/serial_comm.h"
#include "link/serial_devices.h"
#include "link/user_config.h"
#include "modal_script.h"
#include "pty_peer.h"
#include "settings_file.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;

namespace {

const QString StableName = QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
const QString Unavailable = QStringLiteral("Port szeregowy nie dostępny.");

template <class Part>
Part* Child(QDialog& dialog, const QString& name) {
  Part* part = dialog.findChild<Part*>(name);
  if (!part) qFatal("no %s in the dialog", qPrintable(name));
  return part;
}

}  // namespace

class TestPortDevices : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void stableNames_data();
  void stableNames();
  void bindingChosenAndKept();
  void environmentWins();
  void openFailureSaysWhy_data();
  void openFailureSaysWhy();

 private:
  QString StableLink() const { return m_byId.filePath(StableName); }

  QTemporaryDir m_config;  // the user's configuration directory
  QTemporaryDir m_byId;    // stands for /dev/serial/by-id
  std::unique_ptr<PtyPeer> m_adapter;
};

void TestPortDevices::initTestCase() {
  QVERIFY(m_config.isValid() && m_byId.isValid());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
  qputenv("YELKISP_SERIAL_BY_ID", QFile::encodeName(m_byId.path()));
  m_adapter = std::make_unique<PtyPeer>();
  QVERIFY(m_adapter->isOpen());
  QVERIFY(QFile::link(m_adapter->slavePath(), StableLink()));
  // A link whose adapter is gone lists nothing.
  QVERIFY(QFile::link(QStringLiteral("/nonexistent/ttyUSB9"), m_byId.filePath(QStringLiteral("usb-Gone_Adapter_1-if00"))));
}

void TestPortDevices::init() {
  for (unsigned n = FirstPortNum; n <= LastPortNum; ++n) {
    qunsetenv(qPrintable(PortVariable(n)));
    BindPort(n, QString());
  }
}

void TestPortDevices::stableNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("maker");
  QTest::addColumn<QString>("model");
  QTest::newRow("FTDI adapter") << StableName << "FTDI" << "FT232R USB UART";
  QTest::newRow("CDC device without a port part") << "usb-Arduino__www.arduino.cc__0043_7563-if00"
                                                  << "Arduino" << "www.arduino.cc 0043";
  QTest::newRow("no serial number") << "usb-Prolific_PL2303-port0" << "Prolific" << "PL2303";
  QTest::newRow("one word: neither") << "usb-ttyX-if00" << "" << "";
  QTest::newRow("not a stable name") << "ttyUSB0" << "" << "";
}

void TestPortDevices::stableNames() {
  QFETCH(QString, name);
  QString maker, model;
  ReadStableName(name, maker, model);
  QTEST(maker, "maker");
  QTEST(model, "model");
}

// Chosen in the real dialog with OK: the COM opens the adapter by its stable
// name, and still does after a restart; the dialog then shows the binding.
void TestPortDevices::bindingChosenAndKept() {
  const QByteArray settings = SettingsFile(0, 1);
  WindowSession s(&settings);
  QStringList listed;
  ModalScript script;
  script.Then([&](QDialog& d) {
    auto* list = Child<QComboBox>(d, QStringLiteral("com2device"));
    for (int i = 0; i < list->count(); ++i) listed << list->itemText(i);
    list->setCurrentIndex(list->findData(StableLink()));
    ModalScript::Click(QStringLiteral("OKBtn"), QStringLiteral("com2check"))(d);
  });
  Run(*s.window, "Changeserialport1");
  QCOMPARE(listed.value(0), QStringLiteral("domyślnie: /dev/ttyS1"));
  QVERIFY2(listed.contains(QStringLiteral("FTDI FT232R USB UART — ") + StableLink()), qPrintable(listed.join('\n')));
  QVERIFY2(!listed.join(' ').contains(QStringLiteral("Gone")), qPrintable(listed.join('\n')));
  QCOMPARE(script.MessageTexts(), QStringList());
  QCOMPARE(Panels(*s.window)[3]->text(), QStringLiteral("Port: COM2"));
  QCOMPARE(CommPort(*s.window)->DeviceName(), StableLink());
  QVERIFY(CommPort(*s.window)->Active());
  QVERIFY(s.CloseAndReadSettings().startsWith(SettingsFile(2, 1)));
  QCOMPARE(QSettings(UserConfigPath(), QSettings::IniFormat).value("ports/COM2").toString(), StableLink());

  s.window = std::make_unique<TFormularz>(s.SettingsPath());
  QCOMPARE(Panels(*s.window)[3]->text(), QStringLiteral("Port: COM2"));
  QVERIFY(CommPort(*s.window)->Active());
  QCOMPARE(CommPort(*s.window)->DeviceName(), StableLink());
  QString shown, state;
  script.Then([&](QDialog& d) {
    shown = Child<QComboBox>(d, QStringLiteral("com2device"))->currentData().toString();
    state = Child<QLabel>(d, QStringLiteral("com2state"))->text();
    Child<QComboBox>(d, QStringLiteral("com2device"))->setCurrentIndex(0);  // back to the default, but Cancel
    ModalScript::Click(QStringLiteral("CancelBtn"))(d);
  });
  Run(*s.window, "Changeserialport1");
  QCOMPARE(shown, StableLink());
  QCOMPARE(state, QStringLiteral("dostępny"));  // the window closes its port while the dialog is up
  QCOMPARE(BoundDevice(2), StableLink());
  QVERIFY(CommPort(*s.window)->Active());
}

// YELKISP_COMn names the device whatever the binding, and the dialog shows it
// without offering a choice.
void TestPortDevices::environmentWins() {
  BindPort(1, StableLink());
  PtyPeer other;
  qputenv("YELKISP_COM1", other.slavePath().toLocal8Bit());
  SerialComm port;
  port.SetPortNum(1);
  QCOMPARE(port.DeviceName(), other.slavePath());
  QCOMPARE(SourceOfPort(1), PortSource::Environment);
  WindowSession s;
  bool enabled = true;
  QString shown;
  ModalScript script;
  script.Then([&](QDialog& d) {
    auto* list = Child<QComboBox>(d, QStringLiteral("com1device"));
    enabled = list->isEnabled();
    shown = list->currentText();
    ModalScript::Click(QStringLiteral("OKBtn"), QStringLiteral("com1check"))(d);
  });
  Run(*s.window, "Changeserialport1");
  QVERIFY(!enabled);
  QCOMPARE(shown, QStringLiteral("YELKISP_COM1 = ") + other.slavePath());
  QCOMPARE(CommPort(*s.window)->DeviceName(), other.slavePath());
  QCOMPARE(BoundDevice(1), StableLink());  // the binding stays for runs without the variable
  qunsetenv("YELKISP_COM1");
  QCOMPARE(SourceOfPort(1), PortSource::Binding);
  QCOMPARE(DeviceForPort(1), StableLink());
}

// COM3 stands for a device that is absent, held by another open, or closed
// to us. The dialog shows it before the choice; a failed choice keeps the
// original message and adds why, also in the port panel's tooltip, where a
// failed open at start-up says it too.
void TestPortDevices::openFailureSaysWhy_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("state");
  QTest::addColumn<QString>("reason");
  QTest::newRow("absent") << "absent" << "brak urządzenia" << "Nie ma urządzenia ";
  QTest::newRow("busy") << "busy" << "zajęty (proces " << "jest zajęte przez inny program";
  QTest::newRow("no permission") << "denied" << "brak uprawnień" << "Brak uprawnień do ";
}

void TestPortDevices::openFailureSaysWhy() {
  QFETCH(QString, kind);
  QFETCH(QString, state);
  QFETCH(QString, reason);
  if (kind == QLatin1String("denied") && ::geteuid() == 0) QSKIP("root may open a device whatever its mode");
  PtyPeer peer;
  QString device = peer.slavePath();
  QSerialPort holder;
  if (kind == QLatin1String("absent")) device = QStringLiteral("/nonexistent/ttyUSB7");
  if (kind == QLatin1String("busy")) {
    holder.setPortName(device);
    QVERIFY(holder.open(QIODevice::ReadWrite));
  }
  if (kind == QLatin1String("denied")) QVERIFY(QFile::setPermissions(device, QFileDevice::Permissions()));
  qputenv("YELKISP_COM3", QFile::encodeName(device));

  const QByteArray settings = SettingsFile(3, 1);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));
  const QString atStart = Panels(w)[3]->toolTip();
  QVERIFY2(atStart.contains(reason) && atStart.contains(device), qPrintable(atStart));

  QString shownState;
  ModalScript script;
  script.Then([&](QDialog& d) {
    shownState = Child<QLabel>(d, QStringLiteral("com3state"))->text();
    ModalScript::Click(QStringLiteral("OKBtn"), QStringLiteral("com3check"))(d);
  });
  Run(w, "Changeserialport1");
  QVERIFY2(shownState.startsWith(state), qPrintable(shownState));
  QCOMPARE(script.MessageTexts(), QStringList{Unavailable});
  const QString detail = script.MessageDetails().value(0);
  QVERIFY2(detail.contains(reason) && detail.contains(device), qPrintable(detail));
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));
  QCOMPARE(Panels(w)[3]->toolTip(), detail);
}

QTEST_MAIN(TestPortDevices)
#include "tst_port_devices.moc"
