// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// yelkisp-cli over every shape of user configuration file, COM1 bound in it
// to a simulated chip: what is wrong is said once on stderr, the run never
// waits on the file, COM1 then opens nothing (the chip receives no frame, and
// no default device is tried), and the file is left as it was.
#include <unistd.h>

#include <QTest>

#include "cli_scratch.h"
#include "com_ports.h"
#include "common/texts.h"
#include "config_files.h"
#include "sim_chips.h"

using namespace yelk;
using namespace yelk::test;

Q_DECLARE_METATYPE(yelk::test::ConfigCase)

namespace {

QString English(const text::Phrase& phrase) { return QString::fromUtf8(phrase.english); }

}  // namespace

class TestCliUserConfig : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void fileInItsPlace_data();
  void fileInItsPlace();
};

void TestCliUserConfig::initTestCase() {
  qunsetenv("YELKISP_COM1");
  PortsToNowhere(2);
}

void TestCliUserConfig::fileInItsPlace_data() {
  QTest::addColumn<ConfigCase>("kind");
  QTest::addColumn<QString>("words");  // on stderr, once; empty: the binding is used
  QTest::newRow("garbage") << ConfigCase::Garbage << English(text::UserConfigBadLine).arg(5);
  QTest::newRow("not text") << ConfigCase::NotText << English(text::UserConfigNotText);
  QTest::newRow("directory") << ConfigCase::Directory << English(text::UserConfigIsDirectory);
  QTest::newRow("FIFO") << ConfigCase::Fifo << English(text::UserConfigIsFifo);
  QTest::newRow("link to a regular file") << ConfigCase::LinkToRegular << QString();
  QTest::newRow("link to a device") << ConfigCase::LinkToDevice << English(text::UserConfigIsCharDevice);
  QTest::newRow("link that leads nowhere") << ConfigCase::DanglingLink
                                           << English(text::UserConfigCantRead).arg(English(text::UserConfigLinkNowhere));
  QTest::newRow("unreadable as another user")
      << ConfigCase::Unreadable << English(text::UserConfigCantRead).arg(English(text::UserConfigNoPermission));
  QTest::newRow("a binding that names no device") << ConfigCase::AbsurdValues << English(text::UserConfigBadBinding);
}

void TestCliUserConfig::fileInItsPlace() {
  QFETCH(ConfigCase, kind);
  QFETCH(QString, words);
  Sims sims = StartSims(1);
  ConfigHome home;
  const QByteArray binding = "COM1=" + sims[0]->device().toUtf8() + "\n";
  const QString why = kind == ConfigCase::AbsurdValues
                          ? home.Make(kind, "[ports]\n", "COM1=" + sims[0]->device().toUtf8() + ", /dev/ttyS0\n")
                          : home.Make(kind, "[window]\ndataBlocksOnly=true\n[ports]\n" + binding);
  if (!why.isEmpty()) QSKIP(qPrintable(why));
  if (kind == ConfigCase::AbsurdValues) words = words.arg(home.FilePath(), "ports/COM1", sims[0]->device() + ", /dev/ttyS0");
  const QString before = home.Picture();
  // Root reads every file: the unreadable one is read by another user.
  const QStringList prefix = kind == ConfigCase::Unreadable ? AnotherUserPrefix() : QStringList();
  if (kind == ConfigCase::Unreadable && ::geteuid() == 0 && prefix.isEmpty()) QSKIP("no other user to run as");
  CliScratch cli(prefix.isEmpty() ? QStringLiteral(YELKISP_CLI_PATH) : prefix[0]);
  QVERIFY(cli.IsValid());
  const QStringList front = prefix.isEmpty() ? QStringList() : prefix.mid(1) + QStringList{YELKISP_CLI_PATH};
  CliInput input;
  input.timeoutMs = 20000;  // a run that waits on the file does not finish
  const bool known = words.isEmpty();

  const CliRun ports = cli.Run(front + QStringList{"ports"}, input);
  QCOMPARE(ports.exitCode, 0);
  const QString comLine = known ? "COM1  " + sims[0]->device() + "  (bound)" : "COM1  (" + QString(text::CliPortUnknown) + ")";
  // Checked before any chip command: COM1 falling back to /dev/ttyS0 would reach a real device.
  QVERIFY2(QString::fromUtf8(ports.out).contains(comLine), ports.out);
  QCOMPARE(QString::fromUtf8(ports.err).count(home.FilePath()), known ? 0 : 1);
  if (!known) QVERIFY2(QString::fromUtf8(ports.err).contains(words), ports.err);

  const CliRun erase = cli.Run(front + QStringList{"erase", "-p", "COM1", "--chip", "3"}, input);
  const QString err = QString::fromUtf8(erase.err);
  QCOMPARE(erase.exitCode, known ? 0 : 1);
  QCOMPARE(err.count(home.FilePath()), known ? 0 : 1);
  if (!known) {
    QVERIFY2(err.contains(words), erase.err);
    QVERIFY2(err.contains(QStringLiteral("(binding unknown: ") + QString::fromUtf8(text::PortBindingUnknown).arg("COM1")),
             erase.err);
  }
  const QList<unsigned> frames = FramesSeen(sims);
  QVERIFY2(known ? frames[0] > 0 : frames[0] == 0, qPrintable(QString::number(frames[0])));
  QCOMPARE(home.Picture(), before);
}

QTEST_GUILESS_MAIN(TestCliUserConfig)
#include "tst_cli_user_config.moc"
