// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the serial port from the main window: every way through
// Changeserialport1Click, with pseudo-terminals as COM1, COM2 and COM4 and a
// path that does not exist as COM3.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "com_ports.h"
#include "common/texts.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "link/serial_dialog.h"
#include "modal_script.h"
#include "pty_peer.h"
#include "settings_file.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::ModalScript;
using yelk::test::WindowSession;

namespace {

const QString Unavailable = QStringLiteral("Port szeregowy nie dostępny.");
const char* MissingDevice = "/nonexistent/yelkisp-tty";

// How the window's port came to be closed, in chipCommandsOnAClosedPort.
enum Closed { DeviceGone, NeverOpened, NoPortChosen, FailedChoice };

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Returns a list rather than one name, so that no button checked shows up as an empty list. It
// works while the dialog is up and after it has closed, since the window keeps the dialog.
QStringList CheckedNames(const TFormularz& w) {
  QStringList names;
  for (const QRadioButton* radio : SerialDialog(w)->findChildren<QRadioButton*>())
    if (radio->isChecked()) names << radio->objectName();
  return names;
}

}  // namespace

class TestPortSelection : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void choose_data();
  void choose();
  void failedChoiceIsTriedAgain();
  void deviceGoneShowsNotConnected();
  void chipCommandsOnAClosedPort_data();
  void chipCommandsOnAClosedPort();
  void adapterFoundGoneByACommand_data();
  void adapterFoundGoneByACommand();

 private:
  // Indexed by port number less one; the entry for COM3 stays null.
  std::unique_ptr<PtyPeer> m_peers[4];
};

void TestPortSelection::initTestCase() {
  for (int n : {1, 2, 4}) {
    m_peers[n - 1] = std::make_unique<PtyPeer>();
    QVERIFY(m_peers[n - 1]->isOpen());
    PointPort(unsigned(n), m_peers[n - 1]->slavePath().toLocal8Bit());
  }
  qputenv("YELKISP_COM3", MissingDevice);
}

// `start`: the port of the settings file. The user checks `radio` (or
// nothing) and leaves with `button`.
void TestPortSelection::choose_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<QString>("radio");
  QTest::addColumn<QString>("button");
  // Buttons checked as the dialog appears; `checkedAfter` holds those left checked once it has
  // closed. A `portNum` of 0 means that no port is open.
  QTest::addColumn<QStringList>("shownChecked");
  QTest::addColumn<QString>("panel");
  QTest::addColumn<int>("portNum");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QStringList>("checkedAfter");
  const QStringList none;
  QTest::newRow("OK COM2 from COM1") << 1 << "com2check" << "OKBtn" << QStringList{"com1check"} << "Port: COM2" << 2
                                     << none << QStringList{"com2check"};
  // The port is closed while the dialog is up, so OK without a new choice has to open COM4 again.
  QTest::newRow("OK the open port again") << 4 << "" << "OKBtn" << QStringList{"com4check"} << "Port: COM4" << 4
                                          << none << QStringList{"com4check"};
  // A failed open leaves port 0 and clears the buttons; COM1, open before, is not restored.
  QTest::newRow("OK missing COM3") << 1 << "com3check" << "OKBtn" << QStringList{"com1check"}
                                   << "Port: nie podłączony" << 0 << QStringList{Unavailable} << none;
  QTest::newRow("OK with none checked at first") << 0 << "" << "OKBtn" << none << "Port: nie podłączony" << 0
                                                 << QStringList{Unavailable} << none;
  // Cancel reopens COM2 but does not undo the click, so com4check stays checked while the panel
  // says COM2.
  QTest::newRow("Cancel while COM2 open") << 2 << "com4check" << "CancelBtn" << QStringList{"com2check"}
                                          << "Port: COM2" << 2 << none << QStringList{"com4check"};
  // With no port to go back to, Cancel gives the message too, and the panel text here ends in a
  // full stop, unlike the OK rows.
  QTest::newRow("Cancel with no port open") << 0 << "com1check" << "CancelBtn" << none
                                            << "Port: nie podłączony." << 0 << QStringList{Unavailable}
                                            << QStringList{"com1check"};
}

void TestPortSelection::choose() {
  QFETCH(int, start);
  QFETCH(QString, radio);
  QFETCH(QString, button);
  QFETCH(QStringList, shownChecked);
  QFETCH(QString, panel);
  QFETCH(int, portNum);
  QFETCH(QStringList, messages);
  QFETCH(QStringList, checkedAfter);
  const QByteArray settings = SettingsFile(start, 1);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  QCOMPARE(CommPort(w)->Active(), start != 0);
  ModalScript script;
  bool openWhileShown = true;
  QStringList checkedOnShow;
  script.Then([&](QDialog& d) {
    openWhileShown = CommPort(w)->Active();
    checkedOnShow = CheckedNames(w);
    ModalScript::Click(button, radio)(d);
  });
  Run(w, "Changeserialport1");
  QVERIFY(!openWhileShown);
  QCOMPARE(checkedOnShow, shownChecked);
  QCOMPARE(Panels(w)[3]->text(), panel);
  QCOMPARE(int(CommPort(w)->PortNum()), portNum);
  QCOMPARE(CommPort(w)->Active(), portNum != 0);
  if (portNum != 0) QCOMPARE(CommPort(w)->DeviceName(), m_peers[portNum - 1]->slavePath());
  QCOMPARE(script.MessageTexts(), messages);
  QCOMPARE(CheckedNames(w), checkedAfter);
  QVERIFY(script.Unanswered().isEmpty());
}

// PortNumber keeps a failed choice: OK with no button checked tries that port
// again, and finds it once the device is there.
void TestPortSelection::failedChoiceIsTriedAgain() {
  WindowSession s;
  TFormularz& w = *s.window;
  ModalScript script;
  // Answers are used up in order, one for each Run below.
  script.Then(ModalScript::Click("OKBtn", "com3check"));
  script.Then(ModalScript::Click("OKBtn"));
  script.Then(ModalScript::Click("OKBtn"));
  Run(w, "Changeserialport1");
  // An empty list proves that the next OK has no button to go by and must rely on the remembered
  // number.
  QVERIFY(CheckedNames(w).isEmpty());
  Run(w, "Changeserialport1");
  QCOMPARE(script.MessageTexts(), QStringList(2, Unavailable));
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));

  PtyPeer third;
  // Set while the window is already running: the variable is looked up again at the next attempt,
  // so no restart is needed.
  qputenv("YELKISP_COM3", third.slavePath().toLocal8Bit());
  Run(w, "Changeserialport1");
  // Still the two earlier messages, so the third attempt added none.
  QCOMPARE(script.MessageTexts().size(), 2);
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: COM3"));
  QCOMPARE(CommPort(w)->DeviceName(), third.slavePath());
  QVERIFY(CommPort(w)->Active());
  qputenv("YELKISP_COM3", MissingDevice);
}

void TestPortSelection::deviceGoneShowsNotConnected() {
  PtyPeer peer;
  qputenv("YELKISP_COM3", peer.slavePath().toLocal8Bit());
  const QByteArray settings = SettingsFile(3, 1);
  WindowSession s(&settings);
  qputenv("YELKISP_COM3", MissingDevice);
  TFormularz& w = *s.window;
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: COM3"));
  peer.closeMaster();
  QTRY_VERIFY(!CommPort(w)->Active());
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));
  QCOMPARE(int(CommPort(w)->PortNum()), 3);
}

// A chip command on a closed port says so at once, with why, as for a port
// lent to the station, instead of waiting out the reply time-out and then
// blaming the chip. The command stays enabled and sends nothing.
namespace {

// The chip commands' menu items and their captions.
const std::pair<const char*, const char*> ChipCommands[] = {
    {"Start1", "Programuj"}, {"Stop2", "Porównaj"}, {"Erase1", "Skasuj"}, {"Blankcheck1", "Sprawdź"},
    {"Stop3", "WYKONAJ"}};

}  // namespace

void TestPortSelection::chipCommandsOnAClosedPort_data() {
  QTest::addColumn<int>("closed");
  QTest::addColumn<QString>("command");
  const std::pair<Closed, const char*> closings[] = {{DeviceGone, "device gone"},
                                                      {NeverOpened, "never opened"},
                                                      {NoPortChosen, "no port chosen"},
                                                      {FailedChoice, "a failed choice"}};
  for (const auto& [closed, how] : closings)
    for (const auto& [command, caption] : ChipCommands)
      QTest::addRow("%s, %s", how, caption) << int(closed) << QString::fromLatin1(command);
}

void TestPortSelection::chipCommandsOnAClosedPort() {
  QFETCH(int, closed);
  QFETCH(QString, command);
  PtyPeer peer;
  QVERIFY(peer.isOpen());
  PointPort(3, closed == DeviceGone ? peer.slavePath().toLocal8Bit() : QByteArray(MissingDevice));
  const QByteArray settings = SettingsFile(closed == NoPortChosen ? 0 : closed == FailedChoice ? 1 : 3, 1);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  ModalScript script;
  QString reason;
  if (closed == DeviceGone) {
    QVERIFY(CommPort(w)->Active());
    peer.closeMaster();
    QTRY_VERIFY(!CommPort(w)->Active());
    reason = Utf8(text::PortWhyLost).arg(peer.slavePath());
  } else if (closed == FailedChoice) {
    QVERIFY(CommPort(w)->Active());
    script.Then(ModalScript::Click("OKBtn", "com3check"));
    Run(w, "Changeserialport1");
    QCOMPARE(script.MessageTexts(), QStringList{Unavailable});
    reason = Utf8(text::PortWhyAbsent).arg(MissingDevice);
  } else {
    reason = closed == NoPortChosen ? Utf8(text::PortWhyNoneChosen) : Utf8(text::PortWhyAbsent).arg(MissingDevice);
  }
  QVERIFY(!CommPort(w)->Active());
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));
  QCOMPARE(Panels(w)[3]->toolTip(), reason);
  const QString line = Komunikat(w)->text();
  const qsizetype boxes = script.MessageTexts().size();

  Run(w, qPrintable(command));
  QCOMPARE(script.MessageTexts().mid(boxes), QStringList{Unavailable});
  QCOMPARE(script.MessageDetails().mid(boxes), QStringList{reason});
  QCOMPARE(Komunikat(w)->text(), line);
  QVERIFY(!Timer(w)->Enabled());
  QVERIFY(Find<QAction>(w, qPrintable(command))->isEnabled());
  QVERIFY(script.Unanswered().isEmpty());
}

void TestPortSelection::adapterFoundGoneByACommand_data() {
  QTest::addColumn<QString>("command");
  for (const auto& [command, caption] : ChipCommands) QTest::newRow(caption) << QString::fromLatin1(command);
}

// The adapter pulled, and a chip command given before the window has heard
// of it: the port finds itself gone as the command's frame is written and
// says so from inside the write. The command ends there, naming the port;
// no countdown is left to blame the chip 8 s later.
void TestPortSelection::adapterFoundGoneByACommand() {
  QFETCH(QString, command);
  PtyPeer peer;
  QVERIFY(peer.isOpen());
  PointPort(3, peer.slavePath().toLocal8Bit());
  const QByteArray settings = SettingsFile(3, 1);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  ModalScript script;
  QVERIFY(CommPort(w)->Active());
  peer.closeMaster();  // no event is taken in before the command

  Run(w, qPrintable(command));
  QVERIFY(!CommPort(w)->Active());
  QCOMPARE(Komunikat(w)->text(), Utf8(text::PortLostMidOperation).arg(peer.slavePath()));
  QVERIFY(!Timer(w)->Enabled());
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));
  QCOMPARE(Panels(w)[3]->toolTip(), Utf8(text::PortWhyLost).arg(peer.slavePath()));
  QVERIFY(script.MessageTexts().isEmpty());
  QVERIFY(script.Unanswered().isEmpty());
  PointPort(3, MissingDevice);
}

QTEST_MAIN(TestPortSelection)
#include "tst_port_selection.moc"
