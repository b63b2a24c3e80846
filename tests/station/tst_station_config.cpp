// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The production station and the user configuration, the real window
// offscreen: every shape of configuration file said in its message line and
// left as it is, values it cannot take replaced by their defaults; and the
// database's password in no widget and never in the file, against the test
// run's PostgreSQL cluster and a simulated chip.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <optional>

#include "com_ports.h"
#include "common/texts.h"
#include "config_files.h"
#include "link/user_config.h"
#include "sim_chips.h"
#include "station/port_tile.h"
#include "station/setup_panel.h"
#include "station/station_arguments.h"
#include "station/station_setup.h"
#include "station/station_window.h"

using namespace yelk;
using namespace yelk::test;

Q_DECLARE_METATYPE(yelk::test::ConfigCase)

namespace {

constexpr int RoundMs = 60000;

QString Polish(const text::Phrase& phrase) { return QString::fromUtf8(phrase.polish); }
QString Notice(const StationWindow& station) { return station.findChild<QLabel*>("StationMessage")->text(); }

// Every text the window shows, or shows on hovering: each widget's own,
// its tooltip and title, and the items of lists and combo boxes.
QStringList ShownTexts(const QWidget& window) {
  QStringList texts{window.windowTitle(), window.toolTip()};
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    texts << widget->toolTip() << widget->windowTitle() << widget->statusTip() << widget->whatsThis()
          << widget->accessibleName();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) texts << line->text() << line->placeholderText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
      for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    if (const auto* list = qobject_cast<const QListWidget*>(widget))
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text() << list->item(i)->toolTip();
  }
  return texts;
}

// The texts that hold `secret`; none, as it should be.
QStringList Revealing(const QWidget& window, const QString& secret) {
  return ShownTexts(window).filter(secret);
}

bool RunRound(StationWindow& station) {
  QSignalSpy finished(&station, &StationWindow::RoundFinished);
  station.StartRound();
  return finished.wait(RoundMs);
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The test run's PostgreSQL server, the station role's password in its URI.
std::optional<QString> ClusterUri() {
  QFile uriFile(QStringLiteral(YELK_PG_STATE) + "/uri");
  if (!uriFile.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(uriFile.readAll().trimmed());
}

}  // namespace

class TestStationConfig : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void fileInItsPlace_data();
  void fileInItsPlace();
  void valuesItCannotTake();
  void databaseFieldForms_data();
  void databaseFieldForms();
  void passwordNeverShownNorStored_data();
  void passwordNeverShownNorStored();
  void passwordTypedIntoTheField();
};

void TestStationConfig::initTestCase() { PortsToNowhere(); }

void TestStationConfig::fileInItsPlace_data() {
  QTest::addColumn<ConfigCase>("kind");
  QTest::addColumn<QString>("words");  // in the message line; empty: nothing said
  QTest::newRow("garbage") << ConfigCase::Garbage << Polish(text::UserConfigBadLine).arg(7);
  QTest::newRow("not text") << ConfigCase::NotText << Polish(text::UserConfigNotText);
  QTest::newRow("directory") << ConfigCase::Directory << Polish(text::UserConfigIsDirectory);
  QTest::newRow("FIFO") << ConfigCase::Fifo << Polish(text::UserConfigIsFifo);
  QTest::newRow("link to a regular file") << ConfigCase::LinkToRegular << QString();
  QTest::newRow("link to a device") << ConfigCase::LinkToDevice << Polish(text::UserConfigIsCharDevice);
  QTest::newRow("link that leads nowhere") << ConfigCase::DanglingLink
                                           << Polish(text::UserConfigCantRead).arg(Polish(text::UserConfigLinkNowhere));
  QTest::newRow("unreadable") << ConfigCase::Unreadable
                              << Polish(text::UserConfigCantRead).arg(Polish(text::UserConfigNoPermission));
}

// `yelkisp --production app.bin --chip 3 --port P` over the saved set-up,
// which says: no erase, numbers from 41. A file that cannot be read says so
// at once; the set-up is then the defaults with the options over it, the
// round runs, and the file stays as it was. Read through a link, the set-up
// is saved through it.
void TestStationConfig::fileInItsPlace() {
  QFETCH(ConfigCase, kind);
  QFETCH(QString, words);
  ConfigHome home;
  const QByteArray saved = "[station]\nchip=1\nerase=false\nserialStart=41\nserial=7FF0:4:be\nstation=bench-7\n";
  if (const QString why = home.Make(kind, saved); !why.isEmpty()) QSKIP(qPrintable(why));
  const QString before = home.Picture();
  const QString image = home.Scratch("app.bin");
  {
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(0x100, '\x5a')) == 0x100);
  }
  StationArguments arguments;
  arguments.file = image.toStdString();
  arguments.chip = std::to_string(3);
  arguments.ports = {NowhereDevice};
  const bool known = words.isEmpty();
  {
    const AsAnotherUser other(kind == ConfigCase::Unreadable);
    StationSetup setup = ReadStationSetup(ReadUserConfig()->Settings());
    QVERIFY(!ApplyStationArguments(arguments, setup));
    QCOMPARE(setup.erase, !known);
    QCOMPARE(setup.serialStart, std::uint64_t(known ? 41 : 1));
    StationWindow station(setup);
    station.show();
    if (known) {
      QTest::qWait(100);
      QVERIFY2(Notice(station).isEmpty(), qPrintable(Notice(station)));
    } else {
      QTRY_VERIFY2(Notice(station).contains(words), qPrintable(Notice(station)));
      QVERIFY(Notice(station).contains(home.FilePath()));
      QCOMPARE(Notice(station).count(home.FilePath()), 1);
    }
    QVERIFY(RunRound(station));
    QCOMPARE(station.Tiles()[0]->CurrentState(), PortTile::State::Failed);  // nothing at that port
  }
  if (!known) {
    QCOMPARE(home.Picture(), before);
    return;
  }
  const QString target = QFileInfo(home.FilePath()).canonicalFilePath();
  QVERIFY(QFileInfo(home.FilePath()).isSymLink());
  QSettings kept(target, QSettings::IniFormat);
  QCOMPARE(kept.value("station/chip").toInt(), 3);
  QCOMPARE(kept.value("station/file").toString(), image);
  QCOMPARE(kept.value("station/station").toString(), QStringLiteral("bench-7"));
  QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
}

// chip=99, serialStart=-5, erase=maybe, serialSource=elsewhere: each said
// with the default the station takes instead, in the window.
void TestStationConfig::valuesItCannotTake() {
  ConfigHome home;
  QVERIFY(home.Make(ConfigCase::AbsurdValues, "[station]\n",
                    "chip=99\nserialStart=-5\nerase=maybe\nverify=false\nserialSource=elsewhere\n").isEmpty());
  const StationSetup setup = ReadStationSetup(ReadUserConfig()->Settings());
  StationWindow station(setup);
  station.show();
  for (const auto& [key, value, fallback] : {std::tuple{"chip", "99", "1"}, std::tuple{"serialStart", "-5", "1"},
                                             std::tuple{"erase", "maybe", "true"},
                                             std::tuple{"serialSource", "elsewhere", "start"}}) {
    const QString said = Polish(text::UserConfigBadValue).arg(home.FilePath(), QString("station/") + key, value, fallback);
    QTRY_VERIFY2(Notice(station).contains(said), qPrintable(Notice(station) + "\n" + said));
  }
  QVERIFY(!Notice(station).contains("verify"));  // verify=false is a value it takes
  QCOMPARE(station.findChild<QComboBox*>("StationChip")->currentData().toInt(), 1);
  QCOMPARE(station.findChild<QLineEdit*>("StationSerialStart")->text(), QStringLiteral("1"));
  QVERIFY(station.findChild<QAbstractButton*>("StationErase")->isChecked());
  QVERIFY(!station.findChild<QAbstractButton*>("StationVerify")->isChecked());
  QCOMPARE(station.findChild<QComboBox*>("StationSerialSource")->currentData().toInt(), int(SerialSourceKind::Start));
}

void TestStationConfig::databaseFieldForms_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("stored");
  QTest::newRow("URI with a password") << "postgresql://st:s3cr@db/floor" << "postgresql://st:***@db/floor"
                                       << "postgresql://st@db/floor";
  QTest::newRow("password percent-encoded") << "postgres://st:a%2Fb%40c@db:5433/floor?sslmode=require"
                                            << "postgres://st:***@db:5433/floor?sslmode=require"
                                            << "postgres://st@db:5433/floor?sslmode=require";
  QTest::newRow("password with / and @ typed raw, refused") << "postgres://st:a/b@c@db/floor"
                                                            << "postgres://st@db/floor" << "postgres://st@db/floor";
  QTest::newRow("password in the query") << "postgresql:///floor?host=/run/pg&Password=s3cr&user=st"
                                         << "postgresql:///floor?host=/run/pg&Password=***&user=st"
                                         << "postgresql:///floor?host=/run/pg&user=st";
  QTest::newRow("no password") << "postgresql://st@db/floor" << "postgresql://st@db/floor" << "postgresql://st@db/floor";
  QTest::newRow("SQLite file with : and @") << "line:2@x.sqlite" << "line:2@x.sqlite" << "line:2@x.sqlite";
  QTest::newRow("key=value pairs, refused") << "host=db password=s3cr" << "host=db password=***"
                                            << "host=db password=***";
  QTest::newRow("none") << "" << "" << "";
}

void TestStationConfig::databaseFieldForms() {
  QFETCH(QString, target);
  QFETCH(QString, shown);
  QFETCH(QString, stored);
  QCOMPARE(ShownDatabase(target), shown);
  QCOMPARE(StoredDatabase(target), stored);
}

void TestStationConfig::passwordNeverShownNorStored_data() {
  QTest::addColumn<bool>("rightPassword");
  QTest::newRow("a round with the database") << true;
  QTest::newRow("a round the database refused") << false;
}

// The station given the URI with its password: the round works with it (or
// is refused for a wrong one), no widget shows it before or after, and the
// set-up saved keeps the URI without it, in a file for the user alone.
void TestStationConfig::passwordNeverShownNorStored() {
  QFETCH(bool, rightPassword);
  const std::optional<QString> cluster = ClusterUri();
  if (!cluster) QSKIP("no PostgreSQL cluster (run with CTest's pg_cluster fixture)");
  const QString given = QUrl(*cluster).password();
  QVERIFY(!given.isEmpty() && cluster->contains(":" + given + "@"));
  const QString password = rightPassword ? given : QStringLiteral("Wr0ngSecret");
  QString uri = *cluster;
  uri.replace(":" + given + "@", ":" + password + "@");
  ConfigHome home;
  qputenv("XDG_STATE_HOME", QFile::encodeName(home.Scratch("state")));
  Sims sims = StartSims(1);
  StationSetup setup;
  setup.file = home.Scratch("app.bin");
  {
    QFile file(setup.file);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(0x100, '\x33')) == 0x100);
  }
  setup.chip = 3;
  setup.ports << sims[0]->device();
  setup.database = uri;
  setup.station = "cfg-test";
  StationWindow station(setup);
  station.show();
  QCOMPARE(station.findChild<QLineEdit*>("StationDb")->text(), ShownDatabase(setup.database));
  QCOMPARE(Revealing(station, password), QStringList());
  QVERIFY(RunRound(station));
  if (rightPassword) {
    QVERIFY2(station.Tiles()[0]->CurrentState() == PortTile::State::Passed, qPrintable(Notice(station)));
    QCOMPARE(station.findChild<QLabel*>("StationDatabase")->text(), QString::fromUtf8(text::StationDbConnected));
  } else {
    QVERIFY2(Notice(station).startsWith(QString::fromUtf8(text::StationCannotStart)), qPrintable(Notice(station)));
    QCOMPARE(FramesSeen(sims), QList<unsigned>{0u});
  }
  QCOMPARE(Revealing(station, password), QStringList());
  const QByteArray file = FileBytes(home.FilePath());
  QVERIFY2(!file.contains(password.toUtf8()) && !file.contains(QUrl::toPercentEncoding(password)), file);
  QCOMPARE(QSettings(home.FilePath(), QSettings::IniFormat).value("station/db").toString(),
           QString(uri).replace(":" + password + "@", "@"));
  QCOMPARE(QFileInfo(home.FilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther |
                                                       QFile::WriteGroup),
           QFileDevice::Permissions());
}

// The field shows the target masked while the set-up keeps it whole; a
// password typed by hand is hidden once the field is left, and is then the
// set-up's.
void TestStationConfig::passwordTypedIntoTheField() {
  SetupPanel panel(false);
  StationSetup setup;
  setup.database = "postgresql://st:Giv3nSecret@db/floor";
  panel.Show(setup);
  auto* field = panel.findChild<QLineEdit*>("StationDb");
  QCOMPARE(field->text(), QStringLiteral("postgresql://st:***@db/floor"));
  QCOMPARE(panel.Values().database, setup.database);
  field->clear();
  QTest::keyClicks(field, "postgresql://st:Typ3dSecret@db/floor");
  emit field->editingFinished();
  QCOMPARE(field->text(), QStringLiteral("postgresql://st:***@db/floor"));
  QCOMPARE(Revealing(panel, "Typ3dSecret"), QStringList());
  QCOMPARE(panel.Values().database, QStringLiteral("postgresql://st:Typ3dSecret@db/floor"));
  field->undo();  // the field's own history gives nothing back
  QCOMPARE(Revealing(panel, "Typ3dSecret"), QStringList());
  QCOMPARE(Revealing(panel, "Giv3nSecret"), QStringList());
}

QTEST_MAIN(TestStationConfig)
#include "tst_station_config.moc"
