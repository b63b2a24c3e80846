// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The production station, the real window offscreen, against four simulated
// chips on ptys: numbers in the chips and the log, a silent chip's red tile,
// rounds that go on numbering, the keyboard, and the floor's database.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "common/texts.h"
#include "link/user_config.h"
#include "json_lines.h"
#include "production/database/database_thread.h"
#include "json_lines.h"
#include "settings_file.h"
#include "sim_chips.h"
#include "small_filesystem.h"
#include "station/port_tile.h"
#include "station/station_window.h"
#include "message_box_closer.h"
#include "window_session.h"

namespace {

constexpr int ChipSize = 0x8000;  // chip 3, W78E58B: the smallest, the fastest to run
constexpr int ChipIndex = 3;
constexpr int RoundMs = 60000;
constexpr int FieldAddress = 0x7FF0;

using yelk::test::Sims;
using yelk::test::StartSims;  // the simulated W78E58B, chip 3 (ChipIndex)

QByteArray Program() {
  QByteArray bytes(0x1800, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + (i >> 8));
  return bytes;
}

QByteArray BigEndian(quint32 number) {
  const char bytes[] = {char(number >> 24), char(number >> 16), char(number >> 8), char(number)};
  return QByteArray(bytes, 4);
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Polish(const yelk::text::Phrase& phrase) { return QString::fromUtf8(phrase.polish); }

QString Notice(const yelk::StationWindow& station) { return station.findChild<QLabel*>("StationMessage")->text(); }
QLineEdit* StartField(const yelk::StationWindow& station) {
  return station.findChild<QLineEdit*>("StationSerialStart");
}

QByteArray FileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// The answer to the next question box over `owner`, given once it is up;
// its text is kept for the test. The watch ends with the owner at the latest.
void AnswerNextQuestion(QWidget& owner, QMessageBox::StandardButton answer, QString* text) {
  auto* poll = new QTimer(&owner);
  QObject::connect(poll, &QTimer::timeout, [poll, answer, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *text = box->text();
    poll->deleteLater();
    box->button(answer)->click();
  });
  poll->start(50);
}

}  // namespace

class TestStation : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void roundsNumberEveryChipInTurn();
  void silentChipTurnsItsTileRed();
  void roundWithTheFloorDatabase();
  void refusedRoundsSayWhy_data();
  void refusedRoundsSayWhy();
  void checklistOffersTheDevicesFound();
  void portLostMidShiftFailsOnlyItsTile();
  void closingDuringARoundAsksFirst();
  void stopEndsAWaitForAFrozenDatabase();
  void serialFileHeldByAnotherStation();
  void productionOptionsRefuseOneDeviceTwice_data();
  void productionOptionsRefuseOneDeviceTwice();
  void stationFromTheMenuBorrowsTheWindowsPort();
  void stationEndedMidRoundKeepsTheRows();
  void countedNumbersGoOnAfterARestart();
  void numberingFromTheCommandLineIsFixed();
  void serialFileGoneBetweenRoundsRefusesThem();
  void missingSerialFileBeginsAboveTheStationsNumbers();
  void logThatCannotTakeTheRoundRefusesIt_data();
  void logThatCannotTakeTheRoundRefusesIt();
  void lineThatFailsAnywayIsShown();
  void randomOperatorNeverGivesANumberTwice_data();
  void randomOperatorNeverGivesANumberTwice();

 private:
  yelk::StationSetup SetupFor(const Sims& sims);
  bool RunRound(yelk::StationWindow& station, bool byKey);
  QList<QJsonObject> LogLines();
  std::optional<QString> ClusterUri();

  QTemporaryDir m_dir;
  QString m_file;
};

void TestStation::initTestCase() {
  QVERIFY(m_dir.isValid());
  // As the program sets it at start-up, before any window.
  yelk::text::SetLanguage(yelk::text::Language::Polish);
  // The station remembers its set-up in the user's configuration: here.
  qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
  m_file = m_dir.filePath("app.bin");
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Program()) == Program().size());
}

// Each test is a station of its own: no numbers handed out yet, no spool.
void TestStation::init() {
  static int test = 0;
  qputenv("XDG_STATE_HOME", m_dir.filePath(QString("state-%1").arg(++test)).toLocal8Bit());
}

yelk::StationSetup TestStation::SetupFor(const Sims& sims) {
  yelk::StationSetup setup;
  setup.file = m_file;
  setup.chip = ChipIndex;
  for (const auto& sim : sims) setup.ports << sim->device();
  setup.serialField = "7FF0:4:be";
  setup.serialStart = 41;
  setup.log = m_dir.filePath("line.jsonl");
  QFile::remove(setup.log);
  return setup;
}

// The test run's PostgreSQL server; the spool goes to the test's state directory.
std::optional<QString> TestStation::ClusterUri() {
  QFile uriFile(QStringLiteral(YELK_PG_STATE) + "/uri");
  if (!uriFile.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(uriFile.readAll().trimmed());
}

// Start as the operator gives it, then wait for the round's end.
bool TestStation::RunRound(yelk::StationWindow& station, bool byKey) {
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  if (byKey) {
    station.activateWindow();
    if (!QTest::qWaitForWindowActive(&station)) return false;
    QTest::keyClick(&station, Qt::Key_Return);
  } else {
    station.StartRound();
  }
  return finished.wait(RoundMs);
}

QList<QJsonObject> TestStation::LogLines() { return yelk::test::JsonLines(m_dir.filePath("line.jsonl")); }

// Enter starts the first round; the second goes on with the numbers. Each
// chip holds the last number it was given, each tile shows it.
void TestStation::roundsNumberEveryChipInTurn() {
  Sims sims = StartSims({{}, {}, {}, {}});
  yelk::StationWindow station(SetupFor(sims));
  station.show();
  QVERIFY(RunRound(station, true));
  for (std::size_t port = 0; port < 4; ++port) {
    const yelk::PortTile& tile = *station.Tiles()[port];
    QCOMPARE(tile.StateWord(), Utf8(yelk::text::StationPassed));
    QCOMPARE(tile.SerialText(), "Nr " + QString::number(41 + port));
  }
  QVERIFY(RunRound(station, false));
  QCOMPARE(station.Tiles()[3]->SerialText(), QStringLiteral("Nr 48"));
  QVERIFY(station.findChild<QLabel*>("StationCounts")->text().contains("Dobre: 8"));

  // Lines come as chips end; each port's numbers are its own.
  const QList<QJsonObject> log = LogLines();
  QCOMPARE(log.size(), 8);
  QMap<qint64, QString> ports;
  for (const QJsonObject& line : log) {
    QVERIFY(line["ok"].toBool());
    ports.insert(line["serial"].toInteger(), line["port"].toString());
  }
  QCOMPARE(ports.size(), 8);
  for (qint64 serial = 41; serial <= 48; ++serial)
    QCOMPARE(ports.value(serial), sims[std::size_t((serial - 41) % 4)]->device());
  QByteArray expected = Program() + QByteArray(ChipSize - Program().size(), '\xFF');
  for (std::size_t port = 0; port < 4; ++port) {
    QVERIFY(sims[port]->stop());
    QCOMPARE(sims[port]->dump(), QByteArray(expected).replace(FieldAddress, 4, BigEndian(45 + quint32(port))));
  }
}

// A chip that stops answering fails its own tile, in red and with its
// message; the others pass, and the failed tile stays red until the next
// round starts.
void TestStation::silentChipTurnsItsTileRed() {
  Sims sims = StartSims({{}, {"--silence-after", "1"}, {}, {}});
  yelk::StationWindow station(SetupFor(sims));
  station.show();
  QVERIFY(RunRound(station, false));
  const yelk::PortTile& silent = *station.Tiles()[1];
  QCOMPARE(silent.CurrentState(), yelk::PortTile::State::Failed);
  QCOMPARE(silent.StateWord(), Utf8(yelk::text::StationFailed));
  QCOMPARE(silent.MessageText(), Utf8(yelk::text::NoResponse));
  QCOMPARE(silent.palette().color(QPalette::Window), QColor("#c62828"));
  for (std::size_t port : {0, 2, 3}) QCOMPARE(station.Tiles()[port]->CurrentState(), yelk::PortTile::State::Passed);
  QTest::qWait(200);
  QCOMPARE(silent.CurrentState(), yelk::PortTile::State::Failed);
  const QList<QJsonObject> log = LogLines();
  QCOMPARE(log.size(), 4);
  for (const QJsonObject& line : log) {
    const bool silentPort = line["port"].toString() == sims[1]->device();
    QCOMPARE(line["ok"].toBool(), !silentPort);
    if (silentPort) QCOMPARE(line["serial"].toInteger(), 42);
  }
}

// Numbers reserved in the database and one row per chip in its table.
void TestStation::roundWithTheFloorDatabase() {
  const std::optional<QString> cluster = ClusterUri();
  if (!cluster) QSKIP("no PostgreSQL cluster (run with CTest's pg_cluster fixture)");
  const QString uri = *cluster;
  Sims sims = StartSims({{}, {}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.database = uri;
  setup.serialSource = yelk::SerialSourceKind::Database;
  setup.serialName = "station-test";
  setup.serialStart = 700;
  setup.station = "bench-1";
  yelk::StationWindow station(setup);
  station.show();
  QVERIFY(RunRound(station, false));
  QVERIFY2(station.Tiles()[0]->CurrentState() == yelk::PortTile::State::Passed,
           qPrintable(station.findChild<QLabel*>("StationMessage")->text()));
  QCOMPARE(station.Tiles()[0]->SerialText(), QStringLiteral("Nr 700"));
  QCOMPARE(station.Tiles()[1]->SerialText(), QStringLiteral("Nr 701"));
  QCOMPARE(station.findChild<QLabel*>("StationDatabase")->text(), Utf8(yelk::text::StationDbConnected));

  const QString host = QUrl(uri).query().section("host=", 1);
  QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "check");
  db.setHostName(host);
  db.setDatabaseName("yelk_floor");
  db.setUserName("yelk_station");
  db.setPassword(QUrl(uri).password());
  QVERIFY2(db.open(), qPrintable(db.lastError().text()));
  QSqlQuery rows(db);
  QVERIFY(rows.exec("SELECT serial, ok FROM yelkisp_results WHERE station = 'bench-1' ORDER BY serial"));
  QList<qlonglong> serials;
  while (rows.next()) {
    serials << rows.value(0).toLongLong();
    QVERIFY(rows.value(1).toBool());
  }
  QCOMPARE(serials, (QList<qlonglong>{700, 701}));
  QVERIFY(rows.exec("SELECT next_free FROM yelkisp_serials WHERE name = 'station-test'") && rows.next());
  QCOMPARE(rows.value(0).toLongLong(), 702);
}

// A round that cannot start says why in Polish, before any byte reaches a
// chip and before any number is taken.
void TestStation::refusedRoundsSayWhy_data() {
  QTest::addColumn<QString>("serial");
  QTest::addColumn<bool>("twoNames");
  QTest::addColumn<bool>("emptyStart");
  QTest::addColumn<QString>("database");
  QTest::addColumn<bool>("numbersFromDatabase");
  QTest::addColumn<QString>("expected");
  QTest::newRow("one device under two names")
      << "7FF0:4:be" << true << false << QString() << false << Polish(yelk::text::PortTwice);
  QTest::newRow("field past the chip")
      << "7FFE:4:be" << false << false << QString() << false << Polish(yelk::text::SerialPastChip);
  QTest::newRow("numbers too wide for the field")
      << "7FF0:1:dec" << false << false << QString() << false << Polish(yelk::text::SerialTooWide);
  QTest::newRow("serial start left empty")
      << "7FF0:4:be" << false << true << QString() << false << Utf8(yelk::text::StationBadSerialStart);
  QTest::newRow("database that cannot be opened")
      << "7FF0:4:be" << false << false << "no-such-dir/floor.sqlite" << false << Polish(yelk::text::DbUnavailable);
  QTest::newRow("serial start left empty, numbers from the database")
      << "7FF0:4:be" << false << true << "floor.sqlite" << true << Utf8(yelk::text::StationBadSerialStart);
}

void TestStation::refusedRoundsSayWhy() {
  QFETCH(QString, serial);
  QFETCH(bool, twoNames);
  QFETCH(bool, emptyStart);
  QFETCH(QString, database);
  QFETCH(bool, numbersFromDatabase);
  QFETCH(QString, expected);
  Sims sims = StartSims({{}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialField = serial;
  if (twoNames) {
    const QString alias = m_dir.filePath("socket-a");
    QFile::remove(alias);
    QVERIFY(QFile::link(sims[0]->device(), alias));
    setup.ports << alias;
  }
  if (!database.isEmpty()) setup.database = m_dir.filePath(database);
  if (numbersFromDatabase) setup.serialSource = yelk::SerialSourceKind::Database;
  yelk::StationWindow station(setup);
  station.show();
  if (emptyStart) station.findChild<QLineEdit*>("StationSerialStart")->clear();
  station.StartRound();
  QTRY_VERIFY_WITH_TIMEOUT(Notice(station).contains(expected), 15000);
  QVERIFY2(!Notice(station).contains("yelkisp-cli"), qPrintable(Notice(station)));
  QVERIFY(!station.RoundRunning());
  for (const yelk::PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), yelk::PortTile::State::Waiting);
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->report().value("frames"), 0u);
  QVERIFY(LogLines().isEmpty());
}

// The checklist names each adapter by its stable name with its maker and
// state; a port of the set-up that is gone says so. A checked adapter gets
// a tile by its serial and a programmed chip.
void TestStation::checklistOffersTheDevicesFound() {
  Sims sims = StartSims({{}});
  QTemporaryDir byId;
  const QString stable = byId.filePath("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
  QVERIFY(QFile::link(sims[0]->device(), stable));
  qputenv("YELKISP_SERIAL_BY_ID", QFile::encodeName(byId.path()));
  yelk::StationSetup setup = SetupFor(sims);
  setup.ports = QStringList{m_dir.filePath("ttyUSB-unplugged")};
  yelk::StationWindow station(setup);
  qunsetenv("YELKISP_SERIAL_BY_ID");
  station.show();
  auto* list = station.findChild<QListWidget*>("StationPorts");
  QListWidgetItem* adapter = nullptr;
  QStringList captions;
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    captions << item->text();
    if (item->data(Qt::UserRole).toString() == stable) adapter = item;
    if (row == 0) {
      QCOMPARE(item->checkState(), Qt::Checked);
      QCOMPARE(item->text(), m_dir.filePath("ttyUSB-unplugged") + " (nie znaleziono)");
    }
  }
  QVERIFY2(adapter, qPrintable(captions.join('\n')));
  QVERIFY2(adapter->text().contains("FTDI FT232R USB UART") && adapter->text().contains(Utf8(yelk::text::PortStateReady)),
           qPrintable(adapter->text()));
  QVERIFY(captions.filter(QRegularExpression("^COM1 — ")).size() == 1);
  list->item(0)->setCheckState(Qt::Unchecked);
  adapter->setCheckState(Qt::Checked);
  QCOMPARE(station.Tiles().size(), std::size_t(1));
  QVERIFY(RunRound(station, false));
  const yelk::PortTile& tile = *station.Tiles()[0];
  QCOMPARE(tile.findChild<QLabel*>("TileName")->text(), QStringLiteral("A1B2C3"));
  QCOMPARE(tile.CurrentState(), yelk::PortTile::State::Passed);
  QCOMPARE(LogLines().value(0)["port"].toString(), stable);
}

// A chip pulled out mid-round fails its own tile, in Polish, while the other
// passes; at the next round its port fails to open and takes no number, and
// the numbers of the others go on without a gap.
void TestStation::portLostMidShiftFailsOnlyItsTile() {
  Sims sims = StartSims({{"--baud", "38400"}, {"--baud", "38400"}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialField = "17F0:4:be";  // within the data: the runs end there
  yelk::StationWindow station(setup);
  station.show();
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  const yelk::PortTile& lost = *station.Tiles()[1];
  QTRY_VERIFY_WITH_TIMEOUT(lost.CurrentState() == yelk::PortTile::State::Working && !lost.ProgressText().isEmpty(),
                           RoundMs);
  sims[1]->kill();
  // Nothing stays at the pulled chip's name, as with a USB adapter's device:
  // a link left to its pty would lead the next round to whatever program the
  // machine gives that pty number next.
  QVERIFY(!QFileInfo(sims[1]->device()).isSymLink() && !QFileInfo::exists(sims[1]->device()));
  QVERIFY(finished.wait(RoundMs));
  QCOMPARE(lost.CurrentState(), yelk::PortTile::State::Failed);
  const QString lostText = Polish(yelk::text::PortLostMidRun).section("(%s)", 0, 0);
  QVERIFY2(lost.MessageText().startsWith(lostText), qPrintable(lost.MessageText()));
  QCOMPARE(station.Tiles()[0]->CurrentState(), yelk::PortTile::State::Passed);

  QVERIFY(RunRound(station, false));
  QCOMPARE(lost.CurrentState(), yelk::PortTile::State::Failed);
  QVERIFY2(lost.MessageText().startsWith(Utf8(yelk::text::PortUnavailable)), qPrintable(lost.MessageText()));
  QCOMPARE(lost.MessageText(),
           Utf8(yelk::text::PortUnavailable) + " " + Utf8(yelk::text::PortWhyAbsentStart).arg(sims[1]->device()));
  QCOMPARE(lost.SerialText(), QString());
  QCOMPARE(station.Tiles()[0]->SerialText(), QStringLiteral("Nr 43"));

  const QList<QJsonObject> log = LogLines();
  QCOMPARE(log.size(), 4);
  QList<QJsonObject> lostLines;  // in the order the chips ended
  for (const QJsonObject& line : log)
    if (line["port"].toString() == sims[1]->device()) lostLines << line;
  QCOMPARE(lostLines.size(), 2);
  QVERIFY(!lostLines[0]["ok"].toBool());
  QCOMPARE(lostLines[0]["serial"].toInteger(), 42);
  // The log keeps the command line's words, whichever face wrote it.
  const QString recordedLost = QString::fromUtf8(yelk::text::PortLostMidRun.english).section("(%s)", 0, 0);
  QVERIFY2(lostLines[0]["message"].toString().startsWith(recordedLost), qPrintable(lostLines[0]["message"].toString()));
  QVERIFY(!lostLines[1]["ok"].toBool());
  QVERIFY(lostLines[1]["serial"].isNull() || lostLines[1]["serial"].isUndefined());
  QVERIFY2(lostLines[1]["message"].toString().startsWith(Utf8(yelk::text::PortUnavailable) + " (absent: "),
           qPrintable(lostLines[1]["message"].toString()));
}

// Closing during a round asks first: No keeps the round going, Yes stops it
// and closes; the stopped chip's result is in the log, as a stop.
void TestStation::closingDuringARoundAsksFirst() {
  Sims sims = StartSims({{"--baud", "9600"}});
  yelk::StationWindow station(SetupFor(sims));
  station.show();
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  const yelk::PortTile& tile = *station.Tiles()[0];
  QTRY_VERIFY_WITH_TIMEOUT(tile.CurrentState() == yelk::PortTile::State::Working, RoundMs);

  QString question;
  AnswerNextQuestion(station, QMessageBox::No, &question);
  QVERIFY(!station.close());
  QCOMPARE(question, Utf8(yelk::text::StationRoundRunning));
  QVERIFY(station.isVisible());
  QVERIFY(station.RoundRunning());
  QTest::qWait(300);
  QCOMPARE(tile.CurrentState(), yelk::PortTile::State::Working);

  question.clear();
  AnswerNextQuestion(station, QMessageBox::Yes, &question);
  QVERIFY(station.close());
  QCOMPARE(question, Utf8(yelk::text::StationRoundRunning));
  QVERIFY(finished.wait(RoundMs));
  QCOMPARE(tile.CurrentState(), yelk::PortTile::State::Stopped);
  const QList<QJsonObject> log = LogLines();
  QCOMPARE(log.size(), 1);
  QVERIFY(!log[0]["ok"].toBool());
  QVERIFY(log[0]["stopped"].toBool());
  QCOMPARE(log[0]["serial"].toInteger(), 41);
  QCOMPARE(log[0]["message"].toString(), Utf8(yelk::text::Aborted));
}

// A frozen server answers nothing: the station says what it waits for, and
// Przerwij (Esc) ends the wait long before its deadline; no chip is touched.
void TestStation::stopEndsAWaitForAFrozenDatabase() {
  const std::optional<QString> uri = ClusterUri();
  if (!uri) QSKIP("no PostgreSQL cluster (run with CTest's pg_cluster fixture)");
  Sims sims = StartSims({{}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.database = *uri;
  setup.serialSource = yelk::SerialSourceKind::Database;
  setup.serialName = "frozen-test";
  yelk::StationWindow station(setup);
  station.show();
  station.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&station));
  const auto cluster = [](const char* action) {
    return QProcess::execute(YELK_PG_CLUSTER, {action, YELK_PG_STATE}) == 0;
  };
  QVERIFY(cluster("freeze"));
  const std::unique_ptr<void, void (*)(void*)> thaw(&station, [](void*) {
    QProcess::execute(YELK_PG_CLUSTER, {"thaw", YELK_PG_STATE});
  });
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  QTRY_VERIFY_WITH_TIMEOUT(Notice(station).contains(Polish(yelk::text::DbWaiting)), 8000);
  QTest::keyClick(&station, Qt::Key_Escape);
  // Well within the connection's deadline (12 s), which would end it anyway.
  QVERIFY(finished.wait(5000));
  QCOMPARE(Notice(station), Utf8(yelk::text::StationStoppedBeforeChips));
  QCOMPARE(station.Tiles()[0]->CurrentState(), yelk::PortTile::State::Waiting);
  QVERIFY(cluster("thaw"));
  QTRY_VERIFY_WITH_TIMEOUT(!yelk::production::DatabaseThread::LeftBehind(), 20000);
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->report().value("frames"), 0u);
}

// Another station holds the serial file: the station says so, Przerwij ends
// the wait before its give-up time and takes no number; once the other
// lets go, the round starts and the waiting line goes away.
void TestStation::serialFileHeldByAnotherStation() {
  Sims sims = StartSims({{}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialSource = yelk::SerialSourceKind::File;
  setup.serialFile = m_dir.filePath("next-serial.txt");
  QFile serialFile(setup.serialFile);
  QVERIFY(serialFile.open(QIODevice::WriteOnly) && serialFile.write("500\n") == 4);
  serialFile.close();
  const QByteArray lockPath = QFile::encodeName(setup.serialFile + ".lock");
  const int holder = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX) == 0);
  const std::unique_ptr<const int, void (*)(const int*)> letGo(&holder, [](const int* fd) { ::close(*fd); });

  yelk::StationWindow station(setup);
  station.show();
  station.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&station));
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  const QString waiting = Polish(yelk::text::SerialLockWaiting);
  QTRY_VERIFY_WITH_TIMEOUT(Notice(station).startsWith(waiting), 5000);
  QTest::keyClick(&station, Qt::Key_Escape);
  QVERIFY(finished.wait(5000));  // the give-up time is 10 s
  QCOMPARE(Notice(station), Utf8(yelk::text::StationStoppedBeforeChips));
  QCOMPARE(station.Tiles()[0]->CurrentState(), yelk::PortTile::State::Waiting);

  station.StartRound();
  QTRY_VERIFY_WITH_TIMEOUT(Notice(station).startsWith(waiting), 5000);
  QVERIFY(::flock(holder, LOCK_UN) == 0);
  QVERIFY(finished.wait(RoundMs));
  QCOMPARE(station.Tiles()[0]->CurrentState(), yelk::PortTile::State::Passed);
  QCOMPARE(station.Tiles()[0]->SerialText(), QStringLiteral("Nr 500"));
  QCOMPARE(Notice(station), QString());
  QVERIFY(serialFile.open(QIODevice::ReadOnly));
  QCOMPARE(serialFile.readAll(), QByteArray("501\n"));
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->dump().mid(FieldAddress, 4), BigEndian(500));
}

// `yelkisp --production` refuses one device under two names as yelkisp-cli
// does, before any window; the set-up keeps its own ports.
void TestStation::productionOptionsRefuseOneDeviceTwice_data() {
  QTest::addColumn<bool>("byLink");
  QTest::newRow("one name twice") << false;
  QTest::newRow("a link and its device") << true;
}

void TestStation::productionOptionsRefuseOneDeviceTwice() {
  QFETCH(bool, byLink);
  Sims sims = StartSims({{}});
  const std::string device = sims[0]->device().toStdString();
  std::string second = device;
  if (byLink) {
    const QString alias = m_dir.filePath("socket-b");
    QFile::remove(alias);
    QVERIFY(QFile::link(sims[0]->device(), alias));
    second = alias.toStdString();
  }
  yelk::StationArguments arguments;
  arguments.ports = {device, second};
  yelk::StationSetup setup;
  setup.ports = QStringList{"COM2"};
  const std::optional<QString> error = yelk::ApplyStationArguments(arguments, setup);
  QVERIFY(error);
  QVERIFY2(error->endsWith(QString::fromStdString(byLink ? device + " = " + second : device)), qPrintable(*error));
  QCOMPARE(setup.ports, QStringList{"COM2"});
}

// From the menu, on the port the main window holds: the window lets go of
// it for the round (choosing another port meanwhile is refused, as are its
// chip commands), the chip gets the window's image, and the window has its
// port again afterwards.
void TestStation::stationFromTheMenuBorrowsTheWindowsPort() {
  Sims sims = StartSims({{"--baud", "9600"}});
  // COM1 is the chip's for the window and the station alike.
  qputenv("YELKISP_COM1", QFile::encodeName(QFileInfo(sims[0]->device()).canonicalFilePath()));
  const std::unique_ptr<const char, void (*)(const char*)> unset("YELKISP_COM1", [](const char* name) { qunsetenv(name); });
  const QByteArray settings = yelk::test::SettingsFile(1, 3);
  yelk::test::WindowSession session(&settings);
  yelk::TFormularz& window = *session.window;
  window.Document().Fill(0x0000, 0x00FF, 0xA5);
  auto* windowPort = yelk::test::Find<yelk::SerialComm>(window, "CommPort");
  QVERIFY(windowPort->Active());

  window.StationCommand();
  auto* station = window.findChild<yelk::StationWindow*>();
  QVERIFY(station);
  auto* list = station->findChild<QListWidget*>("StationPorts");
  const QList<QListWidgetItem*> com1 = list->findItems("COM1 — ", Qt::MatchStartsWith);
  QCOMPARE(com1.size(), 1);
  QVERIFY2(com1[0]->text().endsWith("(" + Utf8(yelk::text::PortStateOwnWindow) + ")"), qPrintable(com1[0]->text()));
  for (int row = 0; row < list->count(); ++row)
    list->item(row)->setCheckState(list->item(row)->data(Qt::UserRole).toString() == "COM1" ? Qt::Checked
                                                                                           : Qt::Unchecked);
  station->findChild<QLineEdit*>("StationSerial")->clear();
  station->findChild<QLineEdit*>("StationLog")->clear();
  bool windowLetGo = false;
  connect(station, &yelk::StationWindow::RoundStarting, this, [&] { windowLetGo = !windowPort->Active(); });
  QSignalSpy finished(station, &yelk::StationWindow::RoundFinished);
  station->StartRound();
  QVERIFY(windowLetGo);
  QTRY_VERIFY_WITH_TIMEOUT(station->Tiles()[0]->CurrentState() == yelk::PortTile::State::Working, RoundMs);
  {
    yelk::test::MessageBoxCloser closer;
    window.ChoosePortCommand();
    window.EraseCommand();
    QCOMPARE(closer.Texts(), QStringList(2, Utf8(yelk::text::PortUnavailable)));
  }
  QVERIFY(finished.wait(RoundMs));
  QVERIFY2(station->Tiles()[0]->CurrentState() == yelk::PortTile::State::Passed,
           qPrintable(station->Tiles()[0]->MessageText()));
  QVERIFY(windowPort->Active());
  QCOMPARE(windowPort->PortNum(), 1u);
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->dump().left(0x100), QByteArray(0x100, '\xA5'));
  QCOMPARE(sims[0]->dump().mid(0x100, 0x100), QByteArray(0x100, '\xFF'));
}

// The station's window going away during a round (`yelkisp --production`
// closed with Yes ends the program at once) while the database is slow (a
// table lock held for a moment by another session): the stopped chips' rows
// still reach it, as their lines reach the log.
void TestStation::stationEndedMidRoundKeepsTheRows() {
  const std::optional<QString> uri = ClusterUri();
  if (!uri) QSKIP("no PostgreSQL cluster (run with CTest's pg_cluster fixture)");
  const QStringList paced{"--baud", "9600"};
  Sims sims = StartSims({paced, paced, paced, paced});
  yelk::StationSetup setup = SetupFor(sims);
  setup.database = *uri;
  setup.station = "ended-mid-round";
  auto station = std::make_unique<yelk::StationWindow>(setup);
  station->show();
  station->StartRound();
  for (const yelk::PortTile* tile : station->Tiles())
    QTRY_VERIFY_WITH_TIMEOUT(tile->CurrentState() == yelk::PortTile::State::Working, RoundMs);

  // Another session holds the table for 1.5 s, from a thread of its own: the
  // window's thread is busy ending the station meanwhile.
  const auto connect = [&uri](const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(QUrl(*uri).query().section("host=", 1));
    db.setDatabaseName("yelk_floor");
    db.setUserName("yelk_station");
    db.setPassword(QUrl(*uri).password());
    return db;
  };
  std::atomic<int> held{0};
  std::thread holder([&] {
    {
      QSqlDatabase db = connect("holder");
      QSqlQuery lock(db);
      const bool locked = db.open() && lock.exec("BEGIN") &&
                          lock.exec("LOCK TABLE yelkisp_results IN EXCLUSIVE MODE");
      held = locked ? 1 : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      lock.exec("COMMIT");
    }
    QSqlDatabase::removeDatabase("holder");
  });
  QTRY_VERIFY(held != 0);
  const bool locked = held == 1;
  station.reset();
  holder.join();
  QVERIFY(locked);

  QCOMPARE(LogLines().size(), 4);
  {
    QSqlDatabase db = connect("ended");
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    QSqlQuery rows(db);
    QVERIFY(rows.exec("SELECT serial, ok, message FROM yelkisp_results WHERE station = 'ended-mid-round' "
                      "ORDER BY serial"));
    QList<qlonglong> serials;
    while (rows.next()) {
      serials << rows.value(0).toLongLong();
      QCOMPARE(rows.value(1).toBool(), false);
      QCOMPARE(rows.value(2).toString(), Utf8(yelk::text::Aborted));
    }
    QCOMPARE(serials, (QList<qlonglong>{41, 42, 43, 44}));
  }
  QSqlDatabase::removeDatabase("ended");
  QTRY_VERIFY_WITH_TIMEOUT(!yelk::production::DatabaseThread::LeftBehind(), 10000);
}

// The station's own numbering is kept across runs: a station that ended
// before it could save its set-up (a crash, a signal) starts again where its
// numbers stand, and a start typed at or below a number it handed out is
// refused before any byte, naming the numbers; one above goes on from there.
void TestStation::countedNumbersGoOnAfterARestart() {
  yelk::StationSetup setup;
  {
    Sims sims = StartSims({{}, {}});
    setup = SetupFor(sims);
    yelk::StationWindow station(setup);
    station.show();
    QVERIFY(RunRound(station, false));
    QCOMPARE(station.Tiles()[1]->SerialText(), QStringLiteral("Nr 42"));
  }
  Sims sims = StartSims({{}, {}});
  setup.ports = QStringList{sims[0]->device(), sims[1]->device()};
  setup.serialStart = 41;  // the set-up as saved before that round
  yelk::StationWindow station(setup);
  station.show();
  QCOMPARE(StartField(station)->text(), QStringLiteral("43"));

  StartField(station)->setText("42");
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  QVERIFY(finished.wait(RoundMs));
  QVERIFY2(Notice(station).contains(Polish(yelk::text::NumberingStartTooLow) + ": początek 42, wydane do 42 "
                                    "(następny numer stanowiska 43; najwyższy w logu 42)"),
           qPrintable(Notice(station)));
  for (const yelk::PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), yelk::PortTile::State::Waiting);
  QCOMPARE(LogLines().size(), 2);

  StartField(station)->setText("50");
  QVERIFY(RunRound(station, false));
  QCOMPARE(station.Tiles()[0]->SerialText(), QStringLiteral("Nr 50"));
  QCOMPARE(StartField(station)->text(), QStringLiteral("52"));
  QVERIFY(RunRound(station, false));
  QCOMPARE(station.Tiles()[1]->SerialText(), QStringLiteral("Nr 53"));
  QList<qint64> serials;
  for (const QJsonObject& line : LogLines()) serials << line["serial"].toInteger();
  std::sort(serials.begin(), serials.end());
  QCOMPARE(serials, (QList<qint64>{41, 42, 50, 51, 52, 53}));
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->dump().mid(FieldAddress, 4), BigEndian(52));
}

// A numbering given to `yelkisp --production` is shown and cannot be
// switched in the set-up; a --serial-start below the station's numbers is
// refused, not raised.
void TestStation::numberingFromTheCommandLineIsFixed() {
  Sims sims = StartSims({{}});
  yelk::StationSetup setup = SetupFor(sims);
  {
    yelk::StationWindow first(setup);
    first.show();
    QVERIFY(RunRound(first, false));
  }
  yelk::StationArguments arguments;
  arguments.serialStart = "41";
  QVERIFY(!yelk::ApplyStationArguments(arguments, setup));
  yelk::StationWindow station(setup, {}, nullptr, yelk::FixedByArguments(arguments));
  station.show();
  QCOMPARE(StartField(station)->text(), QStringLiteral("41"));
  QVERIFY(!StartField(station)->isEnabled());
  QVERIFY(!station.findChild<QWidget*>("StationSerialSource")->isEnabled());
  QVERIFY(station.findChild<QWidget*>("StationSerialFile")->isEnabled());
  QVERIFY(station.findChild<QWidget*>("StationLog")->isEnabled());
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  QVERIFY(finished.wait(RoundMs));
  QVERIFY2(Notice(station).contains(Polish(yelk::text::NumberingStartTooLow) + ": początek 41, wydane do 41"),
           qPrintable(Notice(station)));
  QVERIFY(!StartField(station)->isEnabled());  // unlocked after the round, still fixed
  QCOMPARE(LogLines().size(), 1);
}

// A serial file that gave numbers and is then deleted refuses every round
// after, also once the set-up changed; it is never begun again at the start.
void TestStation::serialFileGoneBetweenRoundsRefusesThem() {
  Sims sims = StartSims({{}, {}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialSource = yelk::SerialSourceKind::File;
  setup.serialFile = m_dir.filePath("gone-serial.txt");
  QFile serialFile(setup.serialFile);
  QVERIFY(serialFile.open(QIODevice::WriteOnly) && serialFile.write("500\n") == 4);
  serialFile.close();
  yelk::StationWindow station(setup);
  station.show();
  QVERIFY(RunRound(station, false));
  QCOMPARE(station.Tiles()[1]->SerialText(), QStringLiteral("Nr 501"));
  QVERIFY(QFile::remove(setup.serialFile));

  const QString gone = Polish(yelk::text::NumberingFileGone);
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  QVERIFY(finished.wait(RoundMs));
  QVERIFY2(Notice(station).contains(gone), qPrintable(Notice(station)));
  station.findChild<QCheckBox*>("StationVerify")->setChecked(false);  // new rounds from a new set-up
  station.StartRound();
  QVERIFY(finished.wait(RoundMs));
  QVERIFY2(Notice(station).contains(gone), qPrintable(Notice(station)));
  for (const yelk::PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), yelk::PortTile::State::Waiting);
  QCOMPARE(FileContent(setup.serialFile), QByteArray("(absent)"));
  QCOMPARE(LogLines().size(), 2);
}

// A serial file the set-up names and that is not there begins at the
// set-up's start, and says so, only above every number the station handed
// out into the field (from its own counting too).
void TestStation::missingSerialFileBeginsAboveTheStationsNumbers() {
  Sims sims = StartSims({{}, {}});
  yelk::StationSetup setup = SetupFor(sims);
  {
    yelk::StationWindow counting(setup);
    counting.show();
    QVERIFY(RunRound(counting, false));  // 41 and 42
  }
  setup.serialSource = yelk::SerialSourceKind::File;
  setup.serialFile = m_dir.filePath("new-serial.txt");
  QFile::remove(setup.serialFile);
  setup.serialStart = 42;
  yelk::StationWindow station(setup);
  station.show();
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  QVERIFY(finished.wait(RoundMs));
  QVERIFY2(Notice(station).contains(Polish(yelk::text::NumberingStartTooLow) + ": początek 42, wydane do 42"),
           qPrintable(Notice(station)));
  QCOMPARE(FileContent(setup.serialFile), QByteArray("(absent)"));

  StartField(station)->setText("60");
  QVERIFY(RunRound(station, false));
  QVERIFY2(Notice(station).contains(Polish(yelk::text::NumberingNewFile) + "60 (" + setup.serialFile + ")"),
           qPrintable(Notice(station)));
  QCOMPARE(station.Tiles()[1]->SerialText(), QStringLiteral("Nr 61"));
  QCOMPARE(FileContent(setup.serialFile), QByteArray("62\n"));
}

void TestStation::logThatCannotTakeTheRoundRefusesIt_data() {
  QTest::addColumn<bool>("filledBetweenRounds");  // else the log is /dev/full from the start
  QTest::newRow("a log that takes nothing") << false;
  QTest::newRow("its disk filled between rounds") << true;
}

// Before each round the log must be able to take its lines: a log that
// cannot refuses the round in Polish, before any byte reaches a chip.
void TestStation::logThatCannotTakeTheRoundRefusesIt() {
  QFETCH(bool, filledBetweenRounds);
  yelk::test::SmallFilesystem disk(64 * 1024);
  if (filledBetweenRounds && !disk.IsMounted()) QSKIP(qPrintable(disk.Why()));
  Sims sims = StartSims({{}, {}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.log = filledBetweenRounds ? disk.Path("line.jsonl") : QStringLiteral("/dev/full");
  yelk::StationWindow station(setup);
  station.show();
  if (filledBetweenRounds) {
    QVERIFY(RunRound(station, false));
    QCOMPARE(station.Tiles()[1]->CurrentState(), yelk::PortTile::State::Passed);
    QVERIFY(disk.Fill());
  }
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  QVERIFY(finished.wait(RoundMs));
  const QString expected = Utf8(yelk::text::StationCannotStart) + Utf8(yelk::text::FileWriteError) + " (" +
                           setup.log + ": No space left on device)";
  QCOMPARE(Notice(station), expected);
  for (const yelk::PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), yelk::PortTile::State::Waiting);
  if (filledBetweenRounds) {
    QCOMPARE(FileContent(setup.log).count('\n'), 2);
    return;
  }
  for (auto& sim : sims) {
    QVERIFY(sim->stop());
    QCOMPARE(sim->report().value("frames"), 0u);
  }
}

// A line that fails although the log had room (a file size limit here, as
// a disk that fills during the round): the tiles say so, the station's
// message names each such chip with its port, number and result, and so
// does stderr; the next round, with a log that takes lines again, goes on.
void TestStation::lineThatFailsAnywayIsShown() {
  Sims sims = StartSims({{"--baud", "38400"}, {"--baud", "38400"}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialField = "17F0:4:be";  // within the data: the runs end there
  yelk::StationWindow station(setup);
  station.show();
  int pipeEnds[2];
  QVERIFY(::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) == 0);
  const int savedStderr = ::dup(STDERR_FILENO);
  ::dup2(pipeEnds[1], STDERR_FILENO);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit unlimited{};
  ::getrlimit(RLIMIT_FSIZE, &unlimited);
  const auto restore = [&] {
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::dup2(savedStderr, STDERR_FILENO);
  };
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  for (const yelk::PortTile* tile : station.Tiles())
    QTRY_VERIFY_WITH_TIMEOUT(tile->CurrentState() == yelk::PortTile::State::Working, RoundMs);
  const rlimit small{100, unlimited.rlim_max};  // no log line fits
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool ended = finished.wait(RoundMs);
  restore();
  QVERIFY(ended);
  char captured[8192];
  const ssize_t got = ::read(pipeEnds[0], captured, sizeof captured);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  ::close(savedStderr);
  const QString err = QString::fromUtf8(captured, got > 0 ? int(got) : 0);
  for (std::size_t port = 0; port < 2; ++port) {
    const yelk::PortTile& tile = *station.Tiles()[port];
    QCOMPARE(tile.CurrentState(), yelk::PortTile::State::Passed);
    QVERIFY2(tile.MessageText().endsWith("\n" + Utf8(yelk::text::StationNotLogged)), qPrintable(tile.MessageText()));
    const QString line = Polish(yelk::text::NotLogged) + sims[port]->device() + Polish(yelk::text::NotLoggedSerial) +
                         QString::number(41 + port) + ": " + Utf8(yelk::text::VerifyPassed);
    QVERIFY2(Notice(station).contains(line), qPrintable(Notice(station)));
    QVERIFY2(err.contains(line + "\n"), qPrintable(err));
  }
  QVERIFY(LogLines().isEmpty());
  QVERIFY(RunRound(station, false));
  QCOMPARE(LogLines().size(), 2);
  QCOMPARE(station.Tiles()[0]->SerialText(), QStringLiteral("Nr 43"));
}

// An operator doing what operators do, in a seeded random order: rounds;
// "Numery" switched between a start and serial files; starts typed, some
// below what was handed out; serial files named that do not exist, or
// deleted between rounds; the station closed and opened again. Whatever was
// refused, no number is in the log twice.
void TestStation::randomOperatorNeverGivesANumberTwice_data() {
  QTest::addColumn<quint32>("seed");
  for (quint32 seed = 1; seed <= 8; ++seed) QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void TestStation::randomOperatorNeverGivesANumberTwice() {
  QFETCH(quint32, seed);
  QFile::remove(m_dir.filePath("line.jsonl"));
  Sims sims = StartSims({{}, {}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.serialField = "17F0:4:be";  // within the data: the runs end there
  const QStringList files = {m_dir.filePath("operator-a.txt"), m_dir.filePath("operator-b.txt")};
  for (const QString& file : files) QFile::remove(file);
  // The set-up a station opened again starts from, until a round saves its own.
  QVERIFY(yelk::ChangeUserConfig([&setup](QSettings& settings) { yelk::WriteStationSetup(setup, settings); }));
  auto station = std::make_unique<yelk::StationWindow>(setup);
  station->show();
  QRandomGenerator random(seed);
  int rounds = 0;
  for (int action = 0; action < 80; ++action) {
    switch (random.bounded(7)) {
      case 0:
      case 1:
      case 2: {
        QSignalSpy finished(station.get(), &yelk::StationWindow::RoundFinished);
        station->StartRound();
        if (station->RoundRunning()) QVERIFY(finished.wait(RoundMs));
        ++rounds;
        break;
      }
      case 3:
        station->findChild<QComboBox*>("StationSerialSource")->setCurrentIndex(int(random.bounded(2)));
        break;
      case 4:
        StartField(*station)->setText(QString::number(41 + random.bounded(30)));
        break;
      case 5:
        station->findChild<QLineEdit*>("StationSerialFile")->setText(files[int(random.bounded(2))]);
        break;
      default:
        if (random.bounded(2) == 0) {
          QFile::remove(files[int(random.bounded(2))]);
        } else {
          station.reset();
          station = std::make_unique<yelk::StationWindow>(
              yelk::ReadStationSetup(yelk::ReadUserConfig()->Settings()));
          station->show();
        }
    }
  }
  QVERIFY(rounds > 20);
  QMap<qint64, QString> given;
  for (const QJsonObject& line : LogLines()) {
    if (line["serial"].isNull()) continue;
    const qint64 serial = line["serial"].toInteger();
    QVERIFY2(!given.contains(serial), qPrintable(QString("%1 twice").arg(serial)));
    given.insert(serial, line["port"].toString());
  }
  QVERIFY2(given.size() >= 10, qPrintable(QString::number(given.size())));
}

QTEST_MAIN(TestStation)
#include "tst_station.moc"
