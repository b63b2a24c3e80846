// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The programming commands of the main window against yelkisp-chipsim as
// COM1: what the user reads in the message line, the progress bar and the
// message boxes, and what lands in the simulated flash.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

#include "link/engine.h"
#include "link/reply_timer.h"
#include "link/serial_comm.h"
#include "modal_script.h"
#include "sim_process.h"
#include "window_session.h"

using namespace yelk;
using yelk::test::ModalScript;
using yelk::test::WindowSession;

namespace {

constexpr int RunMs = 60000;
const QByteArray SettingsCom1Chip3 = "DORWANE ISP Configuration File\r\n1\r\n3\r\n";

using Handler = void (TFormularz::*)();

// Gives the command and waits for the message line to settle on `expected`.
bool RunCommand(TFormularz& window, Handler command, const QString& expected) {
  (window.*command)();
  return QTest::qWaitFor([&] { return window.Komunikat->text() == expected; }, RunMs);
}

}  // namespace

Q_DECLARE_METATYPE(Handler)

class TestWindowEngine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void programVerifyEraseBlank_data();
  void programVerifyEraseBlank();
  void counterReportInBoxes();
  void commandDuringAProgramRun_data();
  void commandDuringAProgramRun();
};

void TestWindowEngine::initTestCase() {
  for (int n = 2; n <= 4; ++n) qputenv(qPrintable(QStringLiteral("YELKISP_COM%1").arg(n)), "/nonexistent/tty");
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
  QCOMPARE(w.Panels[3]->text(), QStringLiteral("Port: COM1"));
  for (std::uint32_t a = 0; a <= w.Image.LastAddress; ++a) w.Image.Buffer[a] = std::uint8_t(a * 7 + (a >> 8));
  ModalScript boxes;

  QVERIFY(RunCommand(w, &TFormularz::Start1Click, QStringLiteral("Układ zaprogramowany.")));
  QCOMPARE(w.Progress->value(), 0);
  QVERIFY(RunCommand(w, &TFormularz::Stop2Click, QStringLiteral("Wynik sprawdzenia pozytywny.")));
  w.Image.Buffer[0x4321] ^= 0x01;
  QVERIFY(RunCommand(w, &TFormularz::Stop2Click, QStringLiteral("Błąd sprawdzenia.")));
  QVERIFY(RunCommand(w, &TFormularz::Blankcheck1Click, QStringLiteral("Pamięc układu nie skasowana w adresie: 00000")));
  QVERIFY(RunCommand(w, &TFormularz::Erase1Click, QStringLiteral("Układ skasowany.")));
  QVERIFY(RunCommand(w, &TFormularz::Blankcheck1Click, QStringLiteral("Pamięć układu czysta.")));
  QCOMPARE(w.Engine->OperationMode(), 0);
  QVERIFY(!w.Timer->Enabled());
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
  w.Start1Click();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.MessageTexts().size(), 5, RunMs);
  const QStringList starts = {"Licznik T1(przerwanie): ", "Licznik T0(kasowanie): ", "Licznik T0(programowanie): ",
                              "Licznik T0(odczyt): ", "Licznik T2(port szeregowy): "};
  for (int i = 0; i < 5; ++i) QVERIFY2(boxes.MessageTexts()[i].startsWith(starts[i]), qPrintable(boxes.MessageTexts()[i]));
  QTRY_COMPARE(w.Engine->OperationMode(), 0);
  QVERIFY(!w.Progress->isTextVisible());  // the report ends the run without a word to the bar
}

void TestWindowEngine::commandDuringAProgramRun_data() {
  QTest::addColumn<Handler>("command");
  QTest::addColumn<QString>("running");  // the message line right after the command
  QTest::addColumn<QString>("ended");
  QTest::addColumn<bool>("barReset");
  QTest::newRow("Przerwij") << Handler(&TFormularz::Tab5Click) << "Operacja przerwana."
                            << "Operacja przerwana." << true;
  // Erase leaves the bar where the program run left it; that run's time
  // left must not stay on it.
  QTest::newRow("Skasuj") << Handler(&TFormularz::Erase1Click) << "Kasowanie..." << "Układ skasowany." << false;
}

// A program run at the line rate shows its percentage, then the time left at
// the rate so far; the next command takes that text away at once.
void TestWindowEngine::commandDuringAProgramRun() {
  QFETCH(Handler, command);
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--baud", "9600"}));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  w.Start1Click();
  QCOMPARE(w.Komunikat->text(), QStringLiteral("Programowanie..."));
  QTRY_VERIFY_WITH_TIMEOUT(w.Progress->value() > 0, RunMs);
  QVERIFY(w.Progress->isTextVisible());
  const QRegularExpression withTimeLeft(QStringLiteral("^\\d{1,2}% — \\d+:\\d\\d$"));
  QTRY_VERIFY_WITH_TIMEOUT(withTimeLeft.match(w.Progress->text()).hasMatch(), RunMs);
  const int position = w.Progress->value();
  (w.*command)();
  QTEST(w.Komunikat->text(), "running");
  QVERIFY(!w.Progress->isTextVisible());
  QFETCH(QString, ended);
  QTRY_COMPARE_WITH_TIMEOUT(w.Komunikat->text(), ended, RunMs);
  QVERIFY(!w.Progress->isTextVisible());
  QFETCH(bool, barReset);
  QCOMPARE(w.Progress->value(), barReset ? 0 : position);
  QVERIFY(!w.Timer->Enabled());
}

QTEST_MAIN(TestWindowEngine)
#include "tst_window_engine.moc"
