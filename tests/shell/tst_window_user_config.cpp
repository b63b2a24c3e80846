// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over every shape of user configuration file: what is wrong
// comes in one message box, COM1 bound in a file that cannot be read opens
// nothing, the setting it saves leaves the file as it is, and a value it
// cannot take is said and replaced by its default.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "com_ports.h"
#include "common/texts.h"
#include "config_files.h"
#include "link/port_naming.h"
#include "link/serial_comm.h"
#include "pty_peer.h"
#include "settings_file.h"
#include "shell/main_window.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;

Q_DECLARE_METATYPE(yelk::test::ConfigCase)

namespace {

QString Polish(const text::Phrase& phrase) { return QString::fromUtf8(phrase.polish); }

// Closes every message box once it is up, keeping its text and the words
// under it.
class BoxWatch : public QObject {
 public:
  BoxWatch() { startTimer(20); }
  QStringList boxes;

 protected:
  void timerEvent(QTimerEvent*) override {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    boxes << box->text() + "\n" + box->informativeText();
    box->accept();
  }
};

}  // namespace

class TestWindowUserConfig : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void fileInItsPlace_data();
  void fileInItsPlace();
};

void TestWindowUserConfig::initTestCase() {
  PortsToNowhere(2);  // only COM1 is looked up in the configuration
  qunsetenv("YELKISP_COM1");
}

void TestWindowUserConfig::fileInItsPlace_data() {
  QTest::addColumn<ConfigCase>("kind");
  QTest::addColumn<QString>("words");  // in the box; empty: no box
  QTest::addColumn<bool>("known");     // COM1's binding, and Tylko bloki z danymi, come from the file
  QTest::newRow("garbage") << ConfigCase::Garbage << Polish(text::UserConfigBadLine).arg(5) << false;
  QTest::newRow("not text") << ConfigCase::NotText << Polish(text::UserConfigNotText) << false;
  QTest::newRow("directory") << ConfigCase::Directory << Polish(text::UserConfigIsDirectory) << false;
  QTest::newRow("FIFO") << ConfigCase::Fifo << Polish(text::UserConfigIsFifo) << false;
  QTest::newRow("link to a regular file") << ConfigCase::LinkToRegular << QString() << true;
  QTest::newRow("link to a device") << ConfigCase::LinkToDevice << Polish(text::UserConfigIsCharDevice) << false;
  QTest::newRow("unreadable") << ConfigCase::Unreadable
                              << Polish(text::UserConfigCantRead).arg(Polish(text::UserConfigNoPermission)) << false;
  QTest::newRow("absurd values") << ConfigCase::AbsurdValues
                                 << Polish(text::UserConfigBadValue).arg("%1", "window/dataBlocksOnly", "2", "false")
                                 << true;
}

// The window starts on COM1 (YelkISP.cfg), bound to a pseudo-terminal in
// the file; then the user ticks Tylko bloki z danymi, which is saved.
void TestWindowUserConfig::fileInItsPlace() {
  QFETCH(ConfigCase, kind);
  QFETCH(QString, words);
  QFETCH(bool, known);
  PtyPeer adapter;
  QVERIFY(adapter.isOpen());
  ConfigHome home;
  const QByteArray settings = "[ports]\nCOM1=" + adapter.slavePath().toUtf8() + "\n[window]\n";
  const QByteArray flag = kind == ConfigCase::AbsurdValues ? "dataBlocksOnly=2\n" : "dataBlocksOnly=true\n";
  const QString why = kind == ConfigCase::AbsurdValues ? home.Make(kind, settings, flag) : home.Make(kind, settings + flag);
  if (!why.isEmpty()) QSKIP(qPrintable(why));
  if (kind == ConfigCase::AbsurdValues) words = words.arg(home.FilePath());
  const QString before = home.Picture();
  QTemporaryDir session;
  QVERIFY(QFile::setPermissions(session.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::ExeOther));
  const QString settingsPath = session.filePath(QString::fromUtf8(text::SettingsFileName));
  {
    QFile file(settingsPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(SettingsFile(1, 1)) > 0);
  }

  BoxWatch watch;
  {
    const AsAnotherUser other(kind == ConfigCase::Unreadable);
    // Checked first: COM1 falling back to its default would reach a real device.
    QCOMPARE(DeviceForPort(1), known ? adapter.slavePath() : QString());
    TFormularz window(settingsPath);
    window.show();
    if (words.isEmpty()) {
      QTest::qWait(200);
    } else {
      QTRY_COMPARE(watch.boxes.size(), 1);
      QVERIFY2(watch.boxes[0].startsWith(QString::fromUtf8(text::UserConfigHeading)), qPrintable(watch.boxes[0]));
      QVERIFY2(watch.boxes[0].contains(words), qPrintable(watch.boxes[0]));
      QVERIFY2(watch.boxes[0].contains(home.FilePath()), qPrintable(watch.boxes[0]));
    }
    QLabel* port = Panels(window)[3];
    QCOMPARE(CommPort(window)->Active(), known && kind != ConfigCase::Unreadable);
    if (!known) {
      QCOMPARE(port->text(), QString::fromUtf8(text::PortNotConnected));
      QCOMPARE(port->toolTip(), QString::fromUtf8(text::PortWhyBindingUnknown));
    }
    QAction* setting = Find<QAction>(window, "Datablocksonly1");
    QCOMPARE(setting->isChecked(), known && kind != ConfigCase::AbsurdValues);
    setting->trigger();
    QTest::qWait(100);
  }
  QCOMPARE(watch.boxes.size(), words.isEmpty() ? 0 : 1);  // said once, though read again at the save
  if (!known) {
    QCOMPARE(home.Picture(), before);
    return;
  }
  const QString target = QFileInfo(home.FilePath()).canonicalFilePath();
  QCOMPARE(QFileInfo(home.FilePath()).isSymLink(), kind == ConfigCase::LinkToRegular);
  QCOMPARE(QSettings(target, QSettings::IniFormat).value("window/dataBlocksOnly").toBool(), kind == ConfigCase::AbsurdValues);
  QCOMPARE(QSettings(target, QSettings::IniFormat).value("ports/COM1").toString(), adapter.slavePath());
  QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
}

QTEST_MAIN(TestWindowUserConfig)
#include "tst_window_user_config.moc"
