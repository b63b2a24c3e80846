// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The programming commands of the main window against yelkisp-chipsim as
// COM1: what the user reads in the message line, the progress bar and the
// message boxes, and what lands in the simulated flash.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "com_ports.h"
#include "link/engine.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "link/user_config.h"
#include "modal_script.h"
#include "settings_file.h"
#include "sim_process.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::ModalScript;
using yelk::test::WindowSession;

namespace {

constexpr int RunMs = 60000;
const QByteArray SettingsCom1Chip3 = SettingsFile(1, 3);

// Chooses the menu item named `command` and waits for the message line to
// settle on `expected`.
bool RunCommand(TFormularz& window, const char* command, const QString& expected) {
  Run(window, command);
  return QTest::qWaitFor([&] { return Komunikat(window)->text() == expected; }, RunMs);
}

}  // namespace


class TestWindowEngine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void programVerifyEraseBlank_data();
  void programVerifyEraseBlank();
  void counterReportInBoxes();
  void commandDuringAProgramRun_data();
  void commandDuringAProgramRun();
  void dataBlocksOnly();
  void portLostMidRun_data();
  void portLostMidRun();
  void portDialogMidRun_data();
  void portDialogMidRun();

 private:
  QTemporaryDir m_config;  // the user's configuration directory, for this test alone
};

void TestWindowEngine::initTestCase() {
  PortsToNowhere(2);
  QVERIFY(m_config.isValid());
  qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TestWindowEngine::programVerifyEraseBlank_data() {
  QTest::addColumn<QStringList>("form");
  QTest::newRow("full replies") << QStringList{};
  QTest::newRow("short replies") << QStringList{"--short"};
}

void TestWindowEngine::programVerifyEraseBlank() {
  QFETCH(QStringList, form);
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start(QStringList{"--chip", "3"} + form));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: COM1"));
  for (std::uint32_t a = 0; a <= Image(w).LastAddress; ++a) w.Document().SetByte(a, std::uint8_t(a * 7 + (a >> 8)));
  ModalScript boxes;

  QVERIFY(RunCommand(w, "Start1", QStringLiteral("Układ zaprogramowany.")));
  QCOMPARE(Progress(w)->value(), 0);
  QVERIFY(RunCommand(w, "Stop2", QStringLiteral("Wynik sprawdzenia pozytywny.")));
  w.Document().SetByte(0x4321, Image(w).Buffer[0x4321] ^ 0x01);
  QVERIFY(RunCommand(w, "Stop2", QStringLiteral("Błąd sprawdzenia.")));
  QVERIFY(RunCommand(w, "Blankcheck1", QStringLiteral("Pamięc układu nie skasowana w adresie: 00000")));
  QVERIFY(RunCommand(w, "Erase1", QStringLiteral("Układ skasowany.")));
  QVERIFY(RunCommand(w, "Blankcheck1", QStringLiteral("Pamięć układu czysta.")));
  QVERIFY(!Timer(w)->Enabled());
  QVERIFY(boxes.MessageTexts().isEmpty());
  QVERIFY(sim.stop());
  QCOMPARE(sim.dump(), QByteArray(0x8000, '\xFF'));
  QCOMPARE(sim.report().value("violations"), 0u);
}

// Status 6: five boxes, one after the other, in the order of the counters;
// the run is over, and its progress text gone.
void TestWindowEngine::counterReportInBoxes() {
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--status6"}));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  ModalScript boxes;
  Run(w, "Start1");
  QTRY_COMPARE_WITH_TIMEOUT(boxes.MessageTexts().size(), 5, RunMs);
  const QStringList starts = {"Licznik T1(przerwanie): ", "Licznik T0(kasowanie): ", "Licznik T0(programowanie): ",
                              "Licznik T0(odczyt): ", "Licznik T2(port szeregowy): "};
  for (int i = 0; i < 5; ++i) QVERIFY2(boxes.MessageTexts()[i].startsWith(starts[i]), qPrintable(boxes.MessageTexts()[i]));
  QTRY_VERIFY(!Timer(w)->Enabled());
  QVERIFY(!Progress(w)->isTextVisible());  // the report ends the run without a word to the bar
}

void TestWindowEngine::commandDuringAProgramRun_data() {
  QTest::addColumn<QString>("command");  // the menu item
  QTest::addColumn<QString>("running");  // the message line right after the command
  QTest::addColumn<QString>("ended");
  QTest::newRow("Przerwij") << QString("Erase2") << "Operacja przerwana."
                            << "Operacja przerwana.";
  // The program run ends as Przerwij ends it, its bar at 0 and its time left
  // gone; the erase shows its message at once and sends its frame once the
  // run's last reply is in.
  QTest::newRow("Skasuj") << QString("Erase1") << "Kasowanie..." << "Układ skasowany.";
}

// A program run at the line rate shows its percentage, then the time left at
// the rate so far; the next command takes that text away at once.
void TestWindowEngine::commandDuringAProgramRun() {
  QFETCH(QString, command);
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--baud", "9600"}));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  Run(w, "Start1");
  QCOMPARE(Komunikat(w)->text(), QStringLiteral("Programowanie..."));
  QTRY_VERIFY_WITH_TIMEOUT(Progress(w)->value() > 0, RunMs);
  QVERIFY(Progress(w)->isTextVisible());
  const QRegularExpression withTimeLeft(QStringLiteral("^\\d{1,2}% — \\d+:\\d\\d$"));
  QTRY_VERIFY_WITH_TIMEOUT(withTimeLeft.match(Progress(w)->text()).hasMatch(), RunMs);
  Run(w, qPrintable(command));
  QTEST(Komunikat(w)->text(), "running");
  QVERIFY(!Progress(w)->isTextVisible());
  QFETCH(QString, ended);
  QTRY_COMPARE_WITH_TIMEOUT(Komunikat(w)->text(), ended, RunMs);
  QVERIFY(!Progress(w)->isTextVisible());
  QCOMPARE(Progress(w)->value(), 0);
  QVERIFY(!Timer(w)->Enabled());
}

// "Tylko bloki z danymi": off at first, the runs cover the whole chip; on,
// they end after the image's last block holding data, the bar counting to
// there; remembered in the user's configuration file, not in YelkISP.cfg.
void TestWindowEngine::dataBlocksOnly() {
  constexpr std::uint32_t DataEnd = 0x2FF;  // six blocks
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3"}));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  auto s = std::make_unique<WindowSession>(&SettingsCom1Chip3);
  TFormularz* w = s->window.get();
  for (std::uint32_t a = 0; a <= DataEnd; ++a) w->Document().SetByte(a, std::uint8_t(a * 7 + 1));
  QAction* setting = Find<QAction>(*w, "Datablocksonly1");
  QVERIFY(setting->isCheckable());
  QVERIFY(!setting->isChecked());
  QVERIFY(RunCommand(*w, "Start1", QStringLiteral("Układ zaprogramowany.")));

  setting->trigger();
  QVERIFY(setting->isChecked());
  QSignalSpy bar(Progress(*w), &QProgressBar::valueChanged);
  QVERIFY(RunCommand(*w, "Stop2", QStringLiteral("Wynik sprawdzenia pozytywny.")));
  QCOMPARE(bar.size(), 7);  // the start and five blocks placed, then 0
  QCOMPARE(bar.at(5).first().toInt(), 1000);
  QCOMPARE(bar.at(6).first().toInt(), 0);
  QVERIFY(!s->CloseAndReadSettings().contains("dataBlocks"));
  s.reset();
  QCOMPARE(QSettings(UserConfigPath(), QSettings::IniFormat).value("window/dataBlocksOnly").toBool(), true);

  s = std::make_unique<WindowSession>(&SettingsCom1Chip3);
  w = s->window.get();
  for (std::uint32_t a = 0; a <= DataEnd; ++a) w->Document().SetByte(a, std::uint8_t(a * 7 + 1));
  QVERIFY(Find<QAction>(*w, "Datablocksonly1")->isChecked());
  QVERIFY(RunCommand(*w, "Start1", QStringLiteral("Układ zaprogramowany.")));
  Find<QAction>(*w, "Datablocksonly1")->trigger();
  s.reset();
  QCOMPARE(QSettings(UserConfigPath(), QSettings::IniFormat).value("window/dataBlocksOnly").toBool(), false);
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("frames"), 256u + 6u + 6u);
  QCOMPARE(sim.report().value("violations", 99), 0u);
}

void TestWindowEngine::portLostMidRun_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("Programuj") << QString("Start1");
  QTest::newRow("Porównaj") << QString("Stop2");
}

// The adapter pulled mid-run (the simulator killed, its pty gone): the run
// ends as the window takes the loss in, not a reply time-out later, and
// names the port instead of blaming the chip; no box, no countdown, the bar
// at 0 with no time left on it.
void TestWindowEngine::portLostMidRun() {
  QFETCH(QString, command);
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--baud", "9600"}));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  ModalScript boxes;
  Run(w, qPrintable(command));
  QTRY_VERIFY_WITH_TIMEOUT(Progress(w)->value() > 10, RunMs);  // a few blocks in
  QVERIFY(Timer(w)->Enabled());
  sim.kill();
  QTRY_VERIFY(!CommPort(w)->Active());
  QCOMPARE(Komunikat(w)->text(), QString::fromUtf8(text::PortLostMidOperation).arg(sim.device()));
  QVERIFY(!Timer(w)->Enabled());
  QCOMPARE(Progress(w)->value(), 0);
  QVERIFY(!Progress(w)->isTextVisible());
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));
  QCOMPARE(Panels(w)[3]->toolTip(), QString::fromUtf8(text::PortWhyLost).arg(sim.device()));
  QVERIFY(boxes.MessageTexts().isEmpty());
}

void TestWindowEngine::portDialogMidRun_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("button");  // the port dialog's answer
  QTest::newRow("Programuj, OK") << QString("Start1") << QString("OKBtn");
  QTest::newRow("Programuj, Cancel") << QString("Start1") << QString("CancelBtn");
  QTest::newRow("Sprawdź czystość, OK") << QString("Blankcheck1") << QString("OKBtn");
}

// The port dialog closes the port while it is up: the command on the line
// ends as the dialog opens, saying so, not eight seconds later blaming the
// chip. Once the port is open again the next run goes from a quiet line.
void TestWindowEngine::portDialogMidRun() {
  QFETCH(QString, command);
  QFETCH(QString, button);
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3"}));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  for (std::uint32_t a = 0; a <= Image(w).LastAddress; ++a) w.Document().SetByte(a, std::uint8_t(a * 3 + (a >> 9)));
  ModalScript dialogs;
  dialogs.Then(ModalScript::Click(button, "com1check"));
  Run(w, qPrintable(command));
  QVERIFY(Timer(w)->Enabled());
  Run(w, "Changeserialport1");
  QCOMPARE(dialogs.AnswersLeft(), 0);
  QCOMPARE(Komunikat(w)->text(), QString::fromUtf8(text::PortClosedMidOperation));
  QVERIFY(!Timer(w)->Enabled());
  QCOMPARE(Progress(w)->value(), 0);
  QVERIFY(CommPort(w)->Active());
  QVERIFY(RunCommand(w, "Start1", QStringLiteral("Układ zaprogramowany.")));
  QVERIFY(RunCommand(w, "Stop2", QStringLiteral("Wynik sprawdzenia pozytywny.")));
  QVERIFY(dialogs.MessageTexts().isEmpty());
  QVERIFY(sim.stop());
  QCOMPARE(sim.report().value("violations", 99), 0u);
}

QTEST_MAIN(TestWindowEngine)
#include "tst_window_engine.moc"
