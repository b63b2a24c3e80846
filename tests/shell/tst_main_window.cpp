// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start and end: what the settings file starts it with, what
// it shows, and what it writes back when it closes.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "com_ports.h"
#include "link/serial_comm.h"
#include "modal_script.h"
#include "settings_file.h"
#include "shell/file_dialog_state.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::ModalScript;
using yelk::test::WindowSession;

namespace {
const QByteArray& Header = SettingsHeaderLine;
}

// Qt Test runs the private slots in order of declaration, initTestCase first, and feeds each test
// from the _data slot of the same name. Every test builds its own window, but the port paths are
// shared by the whole run, so a test that redirects a port has to put it back.
class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void firstRun();
  void fromSettings_data();
  void fromSettings();
  void lastOpenedDirectoryWritten();
  void portOpenedAndClosed();
  void secondaryWindowsOfAFreshWindow_data();
  void secondaryWindowsOfAFreshWindow();
};

// No test may reach a real serial device: COM1..COM4 name paths that do not
// exist unless a test points one at a pseudo-terminal.
void TestMainWindow::initTestCase() {
  PortsToNowhere();
}

// Without a settings argument the window starts on its defaults, port 0 and chip 1, and closing
// writes them out.
void TestMainWindow::firstRun() {
  WindowSession s;
  TFormularz& w = *s.window;
  QCOMPARE(Panels(w)[0]->text(), QStringLiteral("Układ: W78E516B"));
  QCOMPARE(Panels(w)[1]->text(), QStringLiteral("Suma kontrolna: 0000"));
  QCOMPARE(Panels(w)[2]->text(), QStringLiteral("CRC: FFFF"));
  QCOMPARE(Panels(w)[3]->text(), QStringLiteral("Port: nie podłączony"));
  QCOMPARE(Panels(w)[4]->text(), QString());
  QCOMPARE(Komunikat(w)->text(), QStringLiteral("Gotowy."));
  QCOMPARE(Progress(w)->value(), 0);
  // 4096 rows of data and one more. At 16 bytes a row that is 64 KB, and 65536 bytes of FF add up
  // to FF0000, whose low 16 bits are the 0000 shown as the sum.
  QCOMPARE(GridRowCount(w), 4097);
  QCOMPARE(CellText(w, 1, 1), QStringLiteral("FF"));
  QCOMPARE(Open(w)->InitialDir, QString());
  QCOMPARE(Save(w)->DefaultExt, QStringLiteral("hex"));
  QCOMPARE(s.CloseAndReadSettings(), Header + "0\r\n1\r\n\r\n");
}

void TestMainWindow::fromSettings_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<QString>("chip");
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("sum");
  QTest::addColumn<QString>("crc");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QByteArray>("written");
  const QString c1 = QStringLiteral("Układ: W78E516B"), noPort = QStringLiteral("Port: nie podłączony");
  const QString s0 = QStringLiteral("Suma kontrolna: 0000"), crc1 = QStringLiteral("CRC: FFFF");
  QTest::newRow("chip 6") << Header + "0\r\n6\r\n\r\n" << QStringLiteral("Układ: W77E532") << 8193 << s0
                          << QStringLiteral("CRC: E2F0") << noPort << Header + "0\r\n6\r\n\r\n";
  // A smaller buffer changes the sum: 2048 rows of 16 bytes are 32768 bytes, and 32768 * FF =
  // 7F8000, which leaves 8000. The input stops after the chip line, yet the file written back has
  // the empty directory line.
  QTest::newRow("chip 3") << Header + "0\r\n3\r\n" << QStringLiteral("Układ: W78E58B") << 2049
                          << QStringLiteral("Suma kontrolna: 8000") << QStringLiteral("CRC: 00FF") << noPort
                          << Header + "0\r\n3\r\n\r\n";
  QTest::newRow("chip 2 shows its B") << Header + "0\r\n2\r\n" << QStringLiteral("Układ: W78LE516B") << 4097 << s0
                                      << crc1 << noPort << Header + "0\r\n2\r\n\r\n";
  // 0 and 7 lie just outside the chip numbers used here, and "abc" is no number. The fallback to 1
  // also replaces the bad value in the file.
  for (const char* bad : {"0", "7", "abc"})
    QTest::newRow(qPrintable(QStringLiteral("chip %1 becomes 1").arg(QLatin1String(bad))))
        << Header + "0\r\n" + bad + "\r\n" << c1 << 4097 << s0 << crc1 << noPort << Header + "0\r\n1\r\n\r\n";
  QTest::newRow("port 9 is no port") << Header + "9\r\n1\r\n" << c1 << 4097 << s0 << crc1 << noPort
                                     << Header + "0\r\n1\r\n\r\n";
  // Unlike 9, port 2 is a valid number whose device is missing. The panel shows no connection, but
  // the choice survives in the file.
  QTest::newRow("port 2 absent, still written") << Header + "2\r\n1\r\n" << c1 << 4097 << s0 << crc1 << noPort
                                                << Header + "2\r\n1\r\n\r\n";
  QTest::newRow("directory read is not carried on") << Header + "0\r\n1\r\n/home/u/\r\n" << c1 << 4097 << s0
                                                    << crc1 << noPort << Header + "0\r\n1\r\n\r\n";
  QTest::newRow("header only") << Header << c1 << 4097 << s0 << crc1 << noPort << Header + "0\r\n1\r\n\r\n";
}

void TestMainWindow::fromSettings() {
  QFETCH(QByteArray, settings);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  QTEST(Panels(w)[0]->text(), "chip");
  QTEST(GridRowCount(w), "rows");
  QTEST(Panels(w)[1]->text(), "sum");
  QTEST(Panels(w)[2]->text(), "crc");
  QTEST(Panels(w)[3]->text(), "port");
  QCOMPARE(Komunikat(w)->text(), QStringLiteral("Gotowy."));
  // Comes last because it closes the window; the checks above need it as it stood after the start.
  QTEST(s.CloseAndReadSettings(), "written");
}

// Line 4 is the directory of the file last chosen in the open dialog.
void TestMainWindow::lastOpenedDirectoryWritten() {
  WindowSession s;
  // Setting the name directly stands in for a choice in the dialog. Closing cuts the path after
  // its last slash, so /data/prog/prog.hex leaves /data/prog/.
  Open((*s.window))->FileName = QStringLiteral("/data/prog/prog.hex");
  QCOMPARE(s.CloseAndReadSettings(), Header + "0\r\n1\r\n/data/prog/\r\n");
}

// With COM1 present the port is opened at start and closed at the end.
void TestMainWindow::portOpenedAndClosed() {
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  QVERIFY(master >= 0);
  // The slave side cannot be opened until the master has been unlocked.
  QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
  // Must precede the session, since the window opens its port while it is being built.
  PointPort(1, ptsname(master));
  const QByteArray settings = SettingsFile(1, 1);
  {
    // The inner block destroys the window before COM1 is pointed away and the master closed.
    WindowSession s(&settings);
    QCOMPARE(Panels((*s.window))[3]->text(), QStringLiteral("Port: COM1"));
    QVERIFY(CommPort((*s.window))->Active());
    QCOMPARE(s.CloseAndReadSettings(), Header + "1\r\n1\r\n\r\n");
    // The session still holds the window after closing it, so the port's state can be read here.
    QVERIFY(!CommPort((*s.window))->Active());
  }
  PortsToNowhere();
  ::close(master);
}

// Each command that brings up a secondary window finds it on a window made as
// the program makes it, with nothing else called first.
void TestMainWindow::secondaryWindowsOfAFreshWindow_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("window");
  QTest::addColumn<bool>("modal");
  QTest::newRow("Otwórz") << "LoadPlik" << "LoadDialog" << true;
  QTest::newRow("Edytuj") << "EditCell" << "EditDialog" << false;
  QTest::newRow("Wypełnij") << "FillBuffer" << "FillDialog" << false;
  QTest::newRow("Ustaw port szeregowy") << "Changeserialport1" << "SerialDialog" << true;
  QTest::newRow("Wybierz układ") << "Selectdevice1" << "DeviceDialog" << true;
  QTest::newRow("Informacje") << "About1" << "AboutBox" << true;
}

void TestMainWindow::secondaryWindowsOfAFreshWindow() {
  QFETCH(QString, action);
  QFETCH(QString, window);
  QFETCH(bool, modal);
  QTemporaryDir dir;
  const QString data = dir.filePath("data.bin");
  QFile file(data);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(16, '\0'));
  // Closing flushes the 16 bytes to disk before the window reads the file.
  file.close();
  TFormularz w(dir.filePath(QStringLiteral("YelkISP.cfg")));
  // Answers the file dialog with data.bin, so that "LoadPlik" goes on to its own dialog without a
  // user.
  w.SetFileDialogRunner([data](FileDialogState&, FileDialogMode) { return FileChoice{true, data, 2}; });
  QStringList shown;
  ModalScript script;
  // A modal dialog holds up trigger() until it is dismissed, so the answer is queued beforehand.
  // It notes the dialog's name and rejects it.
  script.Then([&shown](QDialog& d) {
    shown << d.objectName();
    d.reject();
  });
  w.findChild<QAction*>(action)->trigger();
  if (modal) {
    QCOMPARE(shown, QStringList{window});
  } else {
    // A modeless dialog leaves trigger() at once and stays open, so it is looked up among the
    // window's children afterwards.
    const QDialog* dialog = w.findChild<QDialog*>(window);
    QVERIFY(dialog && dialog->isVisible());
  }
}

// Supplies main() with an application object. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
